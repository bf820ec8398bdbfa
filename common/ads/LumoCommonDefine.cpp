#include "common/ads/LumoCommonDefine.h"

#include "common/ads/LumoCommonInitAdvMax.h"
#include "common/settings/CommonSettingsSaveData.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/platform/AttributionSdk.h"
#include "engine/platform/SdkSettings.h"
#include "engine/tween/Tween.h"

namespace {

using AdvertisingStatus = CommonSettingsSaveData::AdvertisingStatus;

constexpr const char* kResourcePath = "LumoCommon/LumoCommonDefine";
constexpr int32_t kLogLevelSuppress = 7;

// The desktop build stands in for the Android one: its secret and ad unit ids.
#if defined(__APPLE__) && defined(TARGET_OS_IOS) && TARGET_OS_IOS
constexpr bool kIosBuild = true;
#else
constexpr bool kIosBuild = false;
#endif

/// An event sent once per installation: once the client has kept it, `flag` and its key record
/// that it was sent.
engine::TrackOptions OncePerInstall(bool& flag, std::string_view key) {
    engine::TrackOptions options;
    options.oncePerInstall = true;
    options.onKept = [&flag, key] {
        flag = true;
        CommonSettingsSaveData::WriteBool(key, true);
        CommonSettingsSaveData::Flush();
    };
    return options;
}

/// The 1 s identifier read after an opted-in start. Runs on real time and is bound to no object,
/// so neither a paused game nor a reload of "MainGame" stops it.
void ReadAdvertisingId() {
    if (!CommonSettingsSaveData::s_adId.empty()) return;
    // An identifier the client does not have yet is stored empty: the next start reads again.
    CommonSettingsSaveData::s_adId = engine::AttributionSdk::Current().DeviceId();
    CommonSettingsSaveData::WriteString(SaveKeys::kAdId, CommonSettingsSaveData::s_adId);
    CommonSettingsSaveData::Flush();
    engine::Log::Line("Attribution device identifier: '", CommonSettingsSaveData::s_adId, "'");
}

}  // namespace

void LumoCommonDefine::WebViewSet::Reflect(engine::Reflector& r) {
    r.Field("title", title);
    r.Field("url", url);
}

void LumoCommonDefine::MaxInfo::Reflect(engine::Reflector& r) {
    r.Field("androidReward", androidReward);
    r.Field("androidInterstitial", androidInterstitial);
    r.Field("iosReward", iosReward);
    r.Field("iosInterstitial", iosInterstitial);
}

void LumoCommonDefine::AdjustConfig::Reflect(engine::Reflector& r) {
    r.Field("appToken", appToken);
    r.Field("environment", environment);
    r.Field("logLevel", logLevel);
    r.Field("sendInBackground", sendInBackground);
    r.Field("eventBuffering", eventBuffering);
    r.Field("launchDeferredDeeplink", launchDeferredDeeplink);
}

void LumoCommonDefine::Reflect(engine::Reflector& r) {
    r.Field("m_title", m_title);
    r.Field("m_bundleName", m_bundleName);
    r.Field("m_agreementTermsNo", m_agreementTermsNo);
    r.Field("m_adjust", m_adjust);
    r.Field("m_launch", m_launch);
    r.Field("m_createUserId", m_createUserId);
    r.Field("m_tutorialComp", m_tutorialComp);
    r.Field("m_universalLinkName", m_universalLinkName);
    r.Field("m_maxInfo", m_maxInfo);
    r.Field("m_webviewInfo", m_webviewInfo);
}

LumoCommonDefine::LumoCommonDefine() : m_max(std::make_unique<LumoCommonInitAdvMax>()) {}

// The instance copies the authored records; the driver and isAdvInit are its own, fresh.
LumoCommonDefine::LumoCommonDefine(const LumoCommonDefine& other)
    : m_title(other.m_title),
      m_bundleName(other.m_bundleName),
      m_agreementTermsNo(other.m_agreementTermsNo),
      m_adjust(other.m_adjust),
      m_launch(other.m_launch),
      m_createUserId(other.m_createUserId),
      m_tutorialComp(other.m_tutorialComp),
      m_universalLinkName(other.m_universalLinkName),
      m_secretAndroid(other.m_secretAndroid),
      m_secretIOS(other.m_secretIOS),
      m_hasSecret(other.m_hasSecret),
      m_max(std::make_unique<LumoCommonInitAdvMax>()),
      m_maxInfo(other.m_maxInfo),
      m_webviewInfo(other.m_webviewInfo) {}

LumoCommonDefine::~LumoCommonDefine() = default;

LumoCommonDefine* LumoCommonDefine::instance() {
    if (s_instance) return s_instance.get();
    // The asset store keeps a failed load's answer; asking again costs no second log line.
    const auto loaded = engine::AssetStore::Load<LumoCommonDefine>(kResourcePath);
    if (!loaded) return nullptr;
    auto made = std::make_unique<LumoCommonDefine>(*loaded);
    const engine::SdkSettings& settings = engine::SdkSettings::Current();
    if (settings.appSecretAndroid) made->m_secretAndroid = *settings.appSecretAndroid;
    if (settings.appSecretIOS) made->m_secretIOS = *settings.appSecretIOS;
    made->m_hasSecret =
        kIosBuild ? settings.appSecretIOS.has_value() : settings.appSecretAndroid.has_value();
    s_instance = std::move(made);
    return s_instance.get();
}

void LumoCommonDefine::ResetForTests() {
    s_instance.reset();
}

LumoCommonDefine::WebViewSet LumoCommonDefine::GetWebViewInfo(int no) const {
    if (no < 0 || static_cast<size_t>(no) >= m_webviewInfo.size()) {
        engine::Log::Line("LumoCommonDefine: no web page ", no, " (the asset has ",
                          m_webviewInfo.size(), "); an empty page is used");
        return {};
    }
    return m_webviewInfo[static_cast<size_t>(no)];
}

bool LumoCommonDefine::IsApproval() const {
    return CommonSettingsSaveData::s_agreementTermsNo >= m_agreementTermsNo;
}

void LumoCommonDefine::InitAdvSDK() {
    using engine::Log;
    // 1. No service of any kind before the current terms are agreed.
    if (!IsApproval()) {
        Log::Line("Attribution not started: the current terms of use are not agreed");
        return;
    }
    engine::AttributionSdk& attribution = engine::AttributionSdk::Current();
    // 2. The tracking-authorisation prompt, whatever the status (it exists on iOS only).
    attribution.RequestTrackingAuthorization([](int status) { Log::Line("ios Att:", status); });

    // 3. Attribution only for users who opted in; ads also for those who opted out.
    const AdvertisingStatus status = CommonSettingsSaveData::s_advertisingStatus;
    if (status == AdvertisingStatus::OptIn) {
        // 4-6. The configuration, with the secret of this build when the settings file has it.
        engine::AttributionConfig config;
        config.appToken = m_adjust.appToken;
        config.environment = m_adjust.environment;
        config.allowSuppressLogLevel = m_adjust.logLevel == kLogLevelSuppress;
        config.hasAppSecret = m_hasSecret;
        config.appSecret = kIosBuild ? m_secretIOS : m_secretAndroid;
        config.logLevel = m_adjust.logLevel;
        config.sendInBackground = m_adjust.sendInBackground;
        config.eventBuffering = m_adjust.eventBuffering;
        config.launchDeferredDeeplink = m_adjust.launchDeferredDeeplink;
        if (!m_hasSecret)
            Log::Line("Attribution: no app secret in the SDK settings; starting without one");
        // 7.
        attribution.Start(config);
        Log::Line("Attribution started (", config.environmentName(), ")");
        // 8. Every approved, opted-in start.
        attribution.TrackEvent(m_launch);
        Log::Line("Attribution event: launch");
        // 9. Once per installation.
        //    The flag is set once the event is kept for good, not when it is handed over: a
        //    client that cannot keep it yet leaves the flag unset, and the next start tries
        //    again under the same event id.
        if (!CommonSettingsSaveData::s_isCreateUserId) {
            attribution.TrackEvent(m_createUserId,
                                   OncePerInstall(CommonSettingsSaveData::s_isCreateUserId,
                                                  SaveKeys::kIsCreateUserId));
            Log::Line("Attribution event: user creation");
        }
        // 10.
        engine::Tween::DelayedCall(
            1.0f, [] { ReadAdvertisingId(); }, /*unscaled=*/true);
    }
    // 11.
    if (status == AdvertisingStatus::OptIn || status == AdvertisingStatus::OptOut) m_max->Init();
    // 12.
    m_isAdvInit = true;
}

void LumoCommonDefine::AdjustTutorialComp() {
    if (!IsApproval() || CommonSettingsSaveData::s_advertisingStatus != AdvertisingStatus::OptIn)
        return;
    // As with the user creation, the flag waits until the event is kept.
    engine::AttributionSdk::Current().TrackEvent(
        m_tutorialComp,
        OncePerInstall(CommonSettingsSaveData::s_isTutorialComp, SaveKeys::kIsTutorialComp));
    engine::Log::Line("Attribution event: tutorial completion");
}

void LumoCommonDefine::AdReward() {
    if (!IsApproval() ||
        CommonSettingsSaveData::s_advertisingStatus == AdvertisingStatus::Disallowed)
        return;
    m_max->callbackAdReward()();
}

void LumoCommonDefine::AdInterstitial() {
    if (!IsApproval() ||
        CommonSettingsSaveData::s_advertisingStatus == AdvertisingStatus::Disallowed)
        return;
    m_max->callbackAdInterstitial()();
}
