#pragma once
// AdMediationSdk: the advertising mediation service as the game sees it. The verbs are the ones
// a mobile mediation SDK offers: an initialised event, the SDK key, initialisation, and per kind
// (interstitial, rewarded) load / is-ready / show by ad unit id with their events.
//
// Every event reaches its handler on the main thread, in the input phase of a frame (the
// SdkEventPump subsystem delivers what the backend posted), never inside the call that caused
// it. Setting a handler set replaces the previous one.
//
// Backends: HeadlessAdMediationSdk (records every call, answers as scripted) and the house
// advertisements of engine/ads (desktop). Game code reaches the process-wide one through
// AdMediationSdk::Current().
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

enum class AdKind { Interstitial, Rewarded };

/// "interstitial" / "rewarded", as noted in the platform record.
const char* AdKindName(AdKind kind);

class AdMediationSdk {
public:
    using UnitHandler = std::function<void(const std::string& adUnitId)>;
    using ErrorHandler = std::function<void(const std::string& adUnitId, int errorCode)>;
    struct Reward {
        std::string label;
        int amount = 0;
    };
    using RewardHandler = std::function<void(const std::string& adUnitId, const Reward& reward)>;

    /// Events of interstitial advertisements; an unset handler is not invoked.
    struct InterstitialHandlers {
        UnitHandler loaded;
        ErrorHandler loadFailed;
        ErrorHandler displayFailed;
        UnitHandler hidden;
    };
    /// Events of rewarded advertisements; an unset handler is not invoked.
    struct RewardedHandlers {
        UnitHandler loaded;
        ErrorHandler loadFailed;
        ErrorHandler displayFailed;
        UnitHandler displayed;
        UnitHandler clicked;
        UnitHandler hidden;
        RewardHandler rewardReceived;
    };

    AdMediationSdk();
    AdMediationSdk(const AdMediationSdk&) = delete;
    AdMediationSdk& operator=(const AdMediationSdk&) = delete;
    virtual ~AdMediationSdk();

    // --- Start ---------------------------------------------------------------------------------
    void SetSdkInitializedHandler(std::function<void()> handler);
    /// The key of the maker's account; an empty key starts the SDK without one.
    virtual void SetSdkKey(const std::string& key) = 0;
    /// Asks the SDK to initialise; the initialised event follows.
    virtual void InitializeSdk() = 0;

    // --- Advertisements ------------------------------------------------------------------------
    void SetInterstitialHandlers(InterstitialHandlers handlers);
    void SetRewardedHandlers(RewardedHandlers handlers);
    /// Starts loading one advertisement for the unit; loaded or load failed follows.
    virtual void LoadAd(AdKind kind, const std::string& adUnitId) = 0;
    /// An advertisement for the unit is loaded and not yet shown.
    virtual bool IsReady(AdKind kind, const std::string& adUnitId) const = 0;
    /// Shows the loaded advertisement (hidden follows its close), or reports a display failure.
    virtual void ShowAd(AdKind kind, const std::string& adUnitId) = 0;
    /// An advertisement is on screen now.
    virtual bool IsShowing() const { return false; }

    // --- Delivery ------------------------------------------------------------------------------
    /// Runs the posted events that are due; the pump calls it once a frame with the frame's real
    /// seconds. Events posted while it runs wait for the next call.
    void DeliverDue(double realSeconds);
    /// Posted events not yet delivered.
    size_t pendingEvents() const { return m_pending.size(); }
    /// DeliverDue on every SDK alive (the process-wide one and any a test holds).
    static void DeliverAllDue(double realSeconds);

    // --- The process-wide SDK --------------------------------------------------------------------
    /// Until SetCurrent is called it is a HeadlessAdMediationSdk. The reference is valid until
    /// the next SetCurrent.
    static AdMediationSdk& Current();
    /// Replaces the process-wide SDK; nullptr installs a fresh HeadlessAdMediationSdk.
    static void SetCurrent(std::unique_ptr<AdMediationSdk> sdk);

protected:
    /// Queues `event` for delivery on the main thread after `delaySeconds` of real time.
    void Post(std::function<void()> event, double delaySeconds = 0.0);
    // Posting helpers: the event reaches the handler set at delivery time.
    void PostInitialized(double delaySeconds = 0.0);
    void PostLoaded(AdKind kind, const std::string& unit, double delaySeconds = 0.0);
    void PostLoadFailed(AdKind kind, const std::string& unit, int code, double delaySeconds = 0.0);
    void PostDisplayFailed(AdKind kind, const std::string& unit, int code);
    void PostDisplayed(AdKind kind, const std::string& unit);
    void PostClicked(AdKind kind, const std::string& unit);
    void PostHidden(AdKind kind, const std::string& unit);
    void PostReward(const std::string& unit, Reward reward);

private:
    struct Pending {
        double remaining = 0.0;
        std::function<void()> event;
    };
    std::function<void()> m_initialized;
    InterstitialHandlers m_interstitial;
    RewardedHandlers m_rewarded;
    std::vector<Pending> m_pending;
};

/// Delivers every SDK's posted events in the input phase of every frame. Created on first use by
/// a posting SDK; a runtime without posted events has none.
class SdkEventPump : public Subsystem {
public:
    void BeginFrame() override;
};

}  // namespace engine
