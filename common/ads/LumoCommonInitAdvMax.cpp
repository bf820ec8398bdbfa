/*
 * Drives the ad mediation SDK for interstitial and rewarded ads, keeping one of each loaded ahead
 * of a request. Starting the SDK leads to an initialised event, which installs the handlers,
 * requests the first loads and opens the driver to presses. From then on the events keep the cycle
 * going: a failed load is retried after a growing delay, while a closed ad or a failed display
 * loads the next at once. A press only shows what is already loaded. Callbacks given to the SDK or
 * the tween timer hold a weak pointer to m_alive and do nothing once it has expired.
 */
#include "common/ads/LumoCommonInitAdvMax.h"

#include <algorithm>

#include "common/ads/LumoCommonDefine.h"
#include "engine/core/Log.h"
#include "engine/platform/AdMediationSdk.h"
#include "engine/platform/SdkSettings.h"
#include "engine/tween/Tween.h"

namespace {

using engine::AdKind;
using engine::AdMediationSdk;
using engine::Log;

#if defined(__APPLE__) && defined(TARGET_OS_IOS) && TARGET_OS_IOS
constexpr bool kIosBuild = true;
#else
constexpr bool kIosBuild = false;
#endif

/// Seconds before the next load after `failures` failed ones in a row: 2, 4, … 64, 64 …
float BackOffSeconds(int32_t failures) {
    // The count is clamped to 1..6 before the shift: 1 gives 2 s, 3 gives 8 s, and 6 or 50 give 64
    // s. Without the upper bound a long run of failures would shift past the width of int.
    return static_cast<float>(1 << std::min(6, std::max(1, failures)));
}

// The unit getters return references, so the answer for a missing definition needs an object that
// outlives the call.
const std::string kNoUnit;

}  // namespace

// The callbacks test whether the weak pointer has expired, not this flag. Expiry comes when the
// m_alive member is released after this body, so no callback may keep a shared copy of it.
LumoCommonInitAdvMax::~LumoCommonInitAdvMax() {
    *m_alive = false;
}

// The returned function captures this without the m_alive check, so it must not be kept beyond the
// driver's life. AdReward calls it immediately.
std::function<void()> LumoCommonInitAdvMax::callbackAdReward() {
    return [this] { PressReward(); };
}

std::function<void()> LumoCommonInitAdvMax::callbackAdInterstitial() {
    return [this] { PressInterstitial(); };
}

const std::string& LumoCommonInitAdvMax::InterstitialUnit() const {
    const LumoCommonDefine* define = LumoCommonDefine::instance();
    if (!define) return kNoUnit;
    return kIosBuild ? define->maxInfo().iosInterstitial : define->maxInfo().androidInterstitial;
}

const std::string& LumoCommonInitAdvMax::RewardUnit() const {
    const LumoCommonDefine* define = LumoCommonDefine::instance();
    if (!define) return kNoUnit;
    return kIosBuild ? define->maxInfo().iosReward : define->maxInfo().androidReward;
}

// Does nothing once the SDK has reported in, without a definition, or before the terms are agreed.
// The opt-in and opt-out choice is checked by the caller, InitAdvSDK. Returning from here does not
// mean ads are usable: m_isInit turns true only in OnSdkInitializedEvent.
void LumoCommonInitAdvMax::Init() {
    const LumoCommonDefine* define = LumoCommonDefine::instance();
    if (m_isInit || !define || !define->IsApproval()) return;
    Log::Line("AdMediation: starting the ad SDK");
    AdMediationSdk& sdk = AdMediationSdk::Current();
    std::weak_ptr<bool> alive = m_alive;
    // Registered before InitializeSdk, so the event is caught even if it fires during that call.
    sdk.SetSdkInitializedHandler([this, alive] {
        if (!alive.expired()) OnSdkInitializedEvent();
    });
    const std::string& key = engine::SdkSettings::Current().adSdkKey;
    if (key.empty())
        Log::Line("AdMediation: no SDK key in the SDK settings; the ad SDK starts without one");
    sdk.SetSdkKey(key);
    sdk.InitializeSdk();
    Log::Line("AdMediation: initialisation requested");
}

void LumoCommonInitAdvMax::OnSdkInitializedEvent() {
    Log::Line("AdMediation: SDK initialised");
    initializeInterstitialAds();
    initializeRewardedAds();
    // Set last, so presses are ignored until both kinds have their handlers and a first load under
    // way.
    m_isInit = true;
}

void LumoCommonInitAdvMax::initializeInterstitialAds() {
    std::weak_ptr<bool> alive = m_alive;
    AdMediationSdk::InterstitialHandlers h;
    h.loaded = [this, alive](const std::string& unit) {
        if (!alive.expired()) OnInterstitialLoadedEvent(unit);
    };
    h.loadFailed = [this, alive](const std::string& unit, int code) {
        if (!alive.expired()) OnInterstitialFailedEvent(unit, code);
    };
    h.displayFailed = [this, alive](const std::string& unit, int code) {
        if (!alive.expired()) InterstitialFailedToDisplayEvent(unit, code);
    };
    h.hidden = [this, alive](const std::string& unit) {
        if (!alive.expired()) OnInterstitialDismissedEvent(unit);
    };
    // The handlers go in before the first load, otherwise its result could arrive with nobody
    // listening and the retry chain would never begin.
    AdMediationSdk::Current().SetInterstitialHandlers(std::move(h));
    LoadInterstitial();
    Log::Line("AdMediation: interstitial ads set up; first load requested");
}

void LumoCommonInitAdvMax::initializeRewardedAds() {
    std::weak_ptr<bool> alive = m_alive;
    AdMediationSdk::RewardedHandlers h;
    h.loaded = [this, alive](const std::string& unit) {
        if (!alive.expired()) OnRewardedAdLoadedEvent(unit);
    };
    h.loadFailed = [this, alive](const std::string& unit, int code) {
        if (!alive.expired()) OnRewardedAdFailedEvent(unit, code);
    };
    h.displayFailed = [this, alive](const std::string& unit, int code) {
        if (!alive.expired()) OnRewardedAdFailedToDisplayEvent(unit, code);
    };
    h.displayed = [this, alive](const std::string& unit) {
        if (!alive.expired()) OnRewardedAdDisplayedEvent(unit);
    };
    h.clicked = [this, alive](const std::string& unit) {
        if (!alive.expired()) OnRewardedAdClickedEvent(unit);
    };
    h.hidden = [this, alive](const std::string& unit) {
        if (!alive.expired()) OnRewardedAdDismissedEvent(unit);
    };
    // The reward is unpacked into label and amount here; the receiving method only logs them.
    h.rewardReceived = [this, alive](const std::string& unit, const AdMediationSdk::Reward& r) {
        if (!alive.expired()) OnRewardedAdReceivedRewardEvent(unit, r.label, r.amount);
    };
    AdMediationSdk::Current().SetRewardedHandlers(std::move(h));
    LoadRewardedAd();
    Log::Line("AdMediation: rewarded ads set up; first load requested");
}

void LumoCommonInitAdvMax::LoadInterstitial() {
    AdMediationSdk::Current().LoadAd(AdKind::Interstitial, InterstitialUnit());
}

void LumoCommonInitAdvMax::LoadRewardedAd() {
    AdMediationSdk::Current().LoadAd(AdKind::Rewarded, RewardUnit());
}

// --- Interstitial events -------------------------------------------------------------------

void LumoCommonInitAdvMax::OnInterstitialLoadedEvent(const std::string&) {
    // A success ends the run of failures, so the next failed load waits 2 s again.
    m_retryAttempt_AndInterstitial = 0;
}

void LumoCommonInitAdvMax::OnInterstitialFailedEvent(const std::string&, int) {
    // Counted before the delay is computed, so the first failure waits 2 s and the second 4 s.
    // Each kind has its own counter, and trouble with one does not slow the other.
    ++m_retryAttempt_AndInterstitial;
    // Scaled time, bound to no object: it stands still at time scale 0, survives scene loads,
    // and is never cancelled.
    std::weak_ptr<bool> alive = m_alive;
    engine::Tween::DelayedCall(BackOffSeconds(m_retryAttempt_AndInterstitial), [this, alive] {
        if (!alive.expired()) LoadInterstitial();
    });
}

void LumoCommonInitAdvMax::InterstitialFailedToDisplayEvent(const std::string&, int) {
    // Reloads without a delay and leaves the failure count alone; only failed loads back off.
    LoadInterstitial();
}

void LumoCommonInitAdvMax::OnInterstitialDismissedEvent(const std::string&) {
    // The ad just closed has been used, so the next one is fetched now to be ready for a later
    // press.
    LoadInterstitial();
}

// --- Rewarded events -----------------------------------------------------------------------

void LumoCommonInitAdvMax::OnRewardedAdLoadedEvent(const std::string& adUnitId) {
    Log::Line("AdMediation: rewarded ad loaded (", adUnitId, ")");
    m_retryAttempt_AndReward = 0;
}

void LumoCommonInitAdvMax::OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode) {
    ++m_retryAttempt_AndReward;
    // Kept in a variable so that the logged delay and the scheduled one are the same value.
    const float wait = BackOffSeconds(m_retryAttempt_AndReward);
    Log::Line("AdMediation: rewarded ad failed to load (", adUnitId, ", error ", errorCode,
              "); next load in ", wait, " s");
    std::weak_ptr<bool> alive = m_alive;
    engine::Tween::DelayedCall(wait, [this, alive] {
        if (!alive.expired()) LoadRewardedAd();
    });
}

void LumoCommonInitAdvMax::OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId,
                                                            int errorCode) {
    Log::Line("AdMediation: rewarded ad failed to display (", adUnitId, ", error ", errorCode, ")");
    LoadRewardedAd();
}

void LumoCommonInitAdvMax::OnRewardedAdDisplayedEvent(const std::string& adUnitId) {
    Log::Line("AdMediation: rewarded ad displayed (", adUnitId, ")");
}

void LumoCommonInitAdvMax::OnRewardedAdClickedEvent(const std::string& adUnitId) {
    Log::Line("AdMediation: rewarded ad clicked (", adUnitId, ")");
}

void LumoCommonInitAdvMax::OnRewardedAdDismissedEvent(const std::string& adUnitId) {
    Log::Line("AdMediation: rewarded ad closed (", adUnitId, ")");
    // Reloading hangs on the ad being closed, not on the reward, so an ad closed early is replaced
    // too.
    LoadRewardedAd();
}

void LumoCommonInitAdvMax::OnRewardedAdReceivedRewardEvent(const std::string& adUnitId,
                                                           const std::string& label, int amount) {
    // Nothing is granted: the game has no reward to give.
    Log::Line("AdMediation: rewarded ad granted ", amount, " ", label, " (", adUnitId, ")");
}

// --- Requests ------------------------------------------------------------------------------

void LumoCommonInitAdvMax::PressInterstitial() {
    // A press before initialisation is dropped without a log line.
    if (!m_isInit) return;
    const std::string& unit = InterstitialUnit();
    Log::Line("AdMediation: interstitial requested");
    AdMediationSdk& sdk = AdMediationSdk::Current();
    // A press that finds nothing loaded is logged and forgotten. It starts no load, since the
    // event handlers do that, and an ad arriving later does not show by itself.
    if (!sdk.IsReady(AdKind::Interstitial, unit)) {
        Log::Line("AdMediation: interstitial request failed: none is loaded");
        return;
    }
    Log::Line("AdMediation: showing the interstitial");
    sdk.ShowAd(AdKind::Interstitial, unit);
}

void LumoCommonInitAdvMax::PressReward() {
    if (!m_isInit) return;
    const std::string& unit = RewardUnit();
    Log::Line("AdMediation: rewarded ad requested (", unit, ")");
    AdMediationSdk& sdk = AdMediationSdk::Current();
    // Readiness is asked of the SDK at the moment of the press; the driver keeps no loaded flag of
    // its own that could go stale.
    if (!sdk.IsReady(AdKind::Rewarded, unit)) {
        Log::Line("AdMediation: rewarded ad request failed: none is loaded");
        return;
    }
    Log::Line("AdMediation: showing the rewarded ad");
    sdk.ShowAd(AdKind::Rewarded, unit);
}
