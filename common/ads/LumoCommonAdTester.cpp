/*
 * Turns elapsed unscaled time or a debug key press into an advertisement request. Both routes go
 * through the same approval check before reaching the shared LumoCommonDefine instance.
 */
#include "common/ads/LumoCommonAdTester.h"

#include "common/ads/LumoCommonDefine.h"
#include "common/settings/CommonSettingsSaveData.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"

void LumoCommonAdTester::Request(const std::string& kind) {
    LumoCommonDefine* define = LumoCommonDefine::instance();
    if (!define) return;
    if (!define->IsApproval() || CommonSettingsSaveData::s_advertisingStatus ==
                                     CommonSettingsSaveData::AdvertisingStatus::Disallowed) {
        engine::Log::Line("Ad tester: no ", kind,
                          " ad: the terms are not agreed or advertising is disallowed");
        return;
    }
    // Any other kind, even a misspelt one, asks for an interstitial.
    if (kind == "rewarded")
        define->AdReward();
    else
        define->AdInterstitial();
}

void LumoCommonAdTester::Update() {
    m_elapsed += engine::Time::unscaledDeltaTime();
    // Marked as shown before the request, so a refused one is used up, not retried each frame. A
    // time of 0 fires on the first update.
    if (!m_shown && !m_showAdKind.empty() && m_elapsed + 1e-9 >= m_showAdAt) {
        m_shown = true;
        Request(m_showAdKind);
    }
    // Placed after the timed request, which must work without debug keys.
    if (!m_debugKeys) return;
    if (engine::Input::GetKeyDown(engine::Key::F8)) Request("interstitial");
    if (engine::Input::GetKeyDown(engine::Key::F9)) Request("rewarded");
}

void LumoCommonAdTester::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_showAdKind", m_showAdKind);
    r.Field("m_showAdAt", m_showAdAt);
    r.Field("m_debugKeys", m_debugKeys);
}
