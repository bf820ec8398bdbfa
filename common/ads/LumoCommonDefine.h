#pragma once
// LumoCommonDefine: the shared layer's definition asset ("LumoCommon/LumoCommonDefine",
// assets/LumoCommon/LumoCommonDefine.json) and, around its data, the consent gate of the whole
// system and the start of the attribution client and the ad mediation driver.
//
// Every advertising or attribution operation asks IsApproval() first and then reads
// CommonSettingsSaveData::s_advertisingStatus:
//
//   operation                                  approval   advertising status
//   attribution start and events (InitAdvSDK)  yes        OptIn
//   ad driver start (InitAdvSDK)               yes        OptIn or OptOut
//   AdjustTutorialComp                         yes        OptIn
//   AdReward, AdInterstitial                   yes        OptOut or OptIn
//
// The asset itself holds plain authored records. The process-wide instance is a copy of it that
// also owns what an asset cannot hold: the ad mediation driver (m_max, created with the instance,
// never destroyed) and the app secret, which is a setting of the user's configuration directory
// (engine/platform/SdkSettings.h), never authored. Instance, driver and isAdvInit live for the
// process, across every reload of "MainGame".
//
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

class LumoCommonInitAdvMax;

class LumoCommonDefine {
public:
    /// Index into m_webviewInfo: the in-app web pages.
    enum class WebViewPageInfo : int32_t {
        PrivacyPolicy = 0,
        DoNotSell = 1,
        AndroidAdv = 2,
        Max = 3
    };

    /// One in-app web page.
    struct WebViewSet {
        std::string title;  ///< shown above the page
        std::string url;    ///< loaded into the in-app web view ("bundle://Docs/…" or https)
        void Reflect(engine::Reflector& r);
    };

    /// The four ad unit ids of the mediation service. The Android build (and the desktop one,
    /// which stands in for it) uses the android… pair, an iOS build the ios… pair.
    struct MaxInfo {
        std::string androidReward;
        std::string androidInterstitial;
        std::string iosReward;
        std::string iosInterstitial;
        void Reflect(engine::Reflector& r);
    };

    /// The attribution SDK's configuration as authored.
    struct AdjustConfig {
        std::string appToken;
        int32_t environment = 0;  ///< sandbox 0, production 1
        /// verbose 1, debug 2, info 3, warn 4, error 5, assert 6, suppress 7
        int32_t logLevel = 3;
        bool sendInBackground = false;
        bool eventBuffering = false;
        bool launchDeferredDeeplink = true;
        void Reflect(engine::Reflector& r);
    };

    /// The process-wide instance, loaded on first use and kept for the process. While the load
    /// yields nothing (missing or malformed asset, said once in the log by the asset store),
    /// every call tries again and returns nullptr.
    static LumoCommonDefine* instance();

    LumoCommonDefine();
    LumoCommonDefine(const LumoCommonDefine& other);
    ~LumoCommonDefine();

    // --- Authored data ----------------------------------------------------------------------

    const std::string& title() const { return m_title; }
    const std::string& bundleName() const { return m_bundleName; }
    int32_t agreementTermsNo() const { return m_agreementTermsNo; }
    const std::string& universalLinkName() const { return m_universalLinkName; }
    const MaxInfo& maxInfo() const { return m_maxInfo; }
    const AdjustConfig& adjust() const { return m_adjust; }
    /// Entry `no` (a WebViewPageInfo value) of the web pages; an empty entry for a number
    /// outside them, with one log line.
    WebViewSet GetWebViewInfo(int no) const;

    /// The ad mediation driver; owned by the instance for the process.
    LumoCommonInitAdvMax& max() { return *m_max; }

    // --- The consent gate and the services ------------------------------------------------

    /// True once InitAdvSDK has passed the consent gate; never reset, never persisted.
    bool isAdvInit() const { return m_isAdvInit; }
    /// The user has agreed to the current terms: stored terms number >= the asset's.
    bool IsApproval() const;
    /// Starts the attribution client (OptIn) and the ad driver (OptIn, OptOut) once the terms are
    /// agreed; sends the launch event, the user-creation event once per installation, and reads
    /// the device identifier 1 s later (unscaled) if none is saved.
    void InitAdvSDK();
    /// Sends the tutorial-completion event and sets "IsTutorialComp" (approved, OptIn only).
    void AdjustTutorialComp();
    /// Asks the driver for a rewarded advertisement (approved, not Disallowed).
    void AdReward();
    /// Asks the driver for an interstitial advertisement (approved, not Disallowed).
    void AdInterstitial();

    /// Authored fields; the secrets, the driver and isAdvInit are not among them.
    void Reflect(engine::Reflector& r);

    /// Forgets the process-wide instance and its driver (tests only: a fresh application run).
    static void ResetForTests();

private:
    std::string m_title;
    std::string m_bundleName;
    int32_t m_agreementTermsNo = 1;  ///< number of the current terms of use
    AdjustConfig m_adjust;
    std::string m_launch;        ///< event token: every approved, opted-in start
    std::string m_createUserId;  ///< event token: once per installation
    std::string m_tutorialComp;  ///< event token: the first stage clear
    std::string m_universalLinkName;
    /// The app secret, [0] secret id, [1..4] info parts; filled from the settings file, zero
    /// when it has none (then the client starts without a secret).
    std::array<int64_t, 5> m_secretAndroid{};
    std::array<int64_t, 5> m_secretIOS{};
    bool m_hasSecret = false;  ///< the settings file supplied the secret for this build
    std::unique_ptr<LumoCommonInitAdvMax> m_max;
    MaxInfo m_maxInfo;
    std::vector<WebViewSet> m_webviewInfo =
        std::vector<WebViewSet>(static_cast<size_t>(WebViewPageInfo::Max));
    bool m_isAdvInit = false;

    static inline std::unique_ptr<LumoCommonDefine> s_instance;
};

ENGINE_ENUM_NAMES(LumoCommonDefine::WebViewPageInfo, "PrivacyPolicy", "DoNotSell", "AndroidAdv");
