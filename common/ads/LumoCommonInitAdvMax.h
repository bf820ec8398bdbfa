#pragma once
// LumoCommonInitAdvMax: drives the ad mediation SDK (engine::AdMediationSdk::Current()). It
// initialises the SDK once the terms are agreed, keeps one interstitial and one rewarded
// advertisement loaded, retries failed loads after 2, 4, 8, 16, 32, 64, 64 … s of scaled time,
// and shows an advertisement on request when one is ready.
//
// One driver lives for the process, owned by LumoCommonDefine's instance. Its scheduled loads are
// delayed calls bound to no object, so scene loads do not cancel them; they stand still while
// the time scale is 0. Every SDK event arrives on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class LumoCommonInitAdvMax {
public:
    LumoCommonInitAdvMax() = default;
    LumoCommonInitAdvMax(const LumoCommonInitAdvMax&) = delete;
    LumoCommonInitAdvMax& operator=(const LumoCommonInitAdvMax&) = delete;
    ~LumoCommonInitAdvMax();

    /// A new callback that calls PressReward on this driver.
    std::function<void()> callbackAdReward();
    /// A new callback that calls PressInterstitial on this driver.
    std::function<void()> callbackAdInterstitial();

    /// Starts the SDK: once, and only while the terms are agreed.
    void Init();
    /// Shows an interstitial advertisement if the driver is started and one is ready.
    void PressInterstitial();
    /// Shows a rewarded advertisement if the driver is started and one is ready.
    void PressReward();

    int32_t retryAttempt_AndReward() const { return m_retryAttempt_AndReward; }
    int32_t retryAttempt_AndInterstitial() const { return m_retryAttempt_AndInterstitial; }
    /// The SDK has reported its initialisation and the advertisement handlers are registered.
    bool isInit() const { return m_isInit; }

private:
    void initializeInterstitialAds();
    void LoadInterstitial();
    void initializeRewardedAds();
    void LoadRewardedAd();
    const std::string& InterstitialUnit() const;
    const std::string& RewardUnit() const;

    void OnSdkInitializedEvent();
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
    void OnRewardedAdClickedEvent(const std::string& adUnitId);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const std::string& label,
                                         int amount);

    int32_t m_retryAttempt_AndReward = 0;        ///< failed rewarded loads since the last success
    int32_t m_retryAttempt_AndInterstitial = 0;  ///< the same for interstitials
    bool m_isInit = false;
    /// Set false at destruction, so a scheduled load or SDK event that outlives the driver (a
    /// test's reset) does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
