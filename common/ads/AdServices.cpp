/*
 * Picks the attribution and advertising backends from the run's options and installs them with the
 * loaded settings as the current ones. It then creates a tester object if debug keys or a
 * requested advertisement need one. A backend whose condition is false is left as it was.
 */
#include "common/ads/AdServices.h"

#include "common/ads/LumoCommonAdTester.h"
#include "engine/ads/AdsTypes.h"
#include "engine/ads/HouseAdMediationSdk.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/AdMediationSdk.h"
#include "engine/platform/AttributionSdk.h"
#include "engine/platform/DesktopAttributionSdk.h"
#include "engine/platform/SdkSettings.h"

namespace tiptoe {

void InstallAdServices(const AdServiceOptions& options) {
    engine::SdkSettings settings = engine::SdkSettings::Load(engine::SdkSettings::DefaultFile());
    if (options.desktop) {
        engine::DesktopAttributionSdk::Options o;
        o.file = options.dataDir / "attribution.db";
        o.endpoint = settings.attributionEndpoint;
        engine::AttributionSdk::SetCurrent(engine::DesktopAttributionSdk::Open(std::move(o)));
    }
    // A requested kind is enough: a headless run with showAdKind "rewarded" gets house
    // advertisements even when houseAds is false.
    if (options.desktop || options.houseAds || !options.showAdKind.empty()) {
        engine::HouseAdMediationSdk::Settings house;
        house.fillRate = settings.houseAdFillRate;
        house.failureCode = settings.houseAdFailureCode;
        engine::AdMediationSdk::SetCurrent(std::make_unique<engine::HouseAdMediationSdk>(house));
    }
    // Moved last, because the endpoint, fill rate and failure code above are still read from it.
    engine::SdkSettings::SetCurrent(std::move(settings));

#ifdef NDEBUG
    const bool debugKeys = false;
#else
    const bool debugKeys = true;
#endif
    // A debug build goes on even with an empty kind, for its keys.
    if (!debugKeys && options.showAdKind.empty()) return;
    engine::GameObject& tester = engine::GameObject::Create("LumoCommonAdTester");
    LumoCommonAdTester& t = tester.AddComponent<LumoCommonAdTester>();
    t.m_showAdKind = options.showAdKind;
    t.m_showAdAt = static_cast<float>(options.showAdAt);
    t.m_debugKeys = debugKeys;
    engine::DontDestroyOnLoad(tester);
}

void RegisterLumoCommonTypes() {
    engine::RegisterAdsTypes();
    engine::ComponentRegistry::Add<LumoCommonAdTester>();
}

}  // namespace tiptoe
