/*
 * Queues advertising events and later hands them to the handlers the game has set. The posting
 * helpers wrap each event in a closure and pass it to Post, which stores it with a delay in the
 * SDK's own queue. Once a frame the pump goes through the list of living SDKs, which constructors
 * and destructors keep up to date, and each SDK counts its delays down and runs what is due. A
 * closure looks up its handler only when it runs, so replacing a handler set also affects events
 * already queued.
 */
#include "engine/platform/AdMediationSdk.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessAdMediationSdk.h"

namespace engine {
namespace {

std::vector<AdMediationSdk*>& Alive() {
    // Never destroyed: the current SDK is a static too, and whichever of the two the exit
    // handlers destroy first, its destructor still finds this list.
    static auto* s_alive = new std::vector<AdMediationSdk*>();
    return *s_alive;
}

std::unique_ptr<AdMediationSdk>& CurrentSlot() {
    static std::unique_ptr<AdMediationSdk> s_current;
    return s_current;
}

}  // namespace

const char* AdKindName(AdKind kind) {
    return kind == AdKind::Interstitial ? "interstitial" : "rewarded";
}

AdMediationSdk::AdMediationSdk() {
    Alive().push_back(this);
}

AdMediationSdk::~AdMediationSdk() {
    std::erase(Alive(), this);
}

void AdMediationSdk::DeliverAllDue(double realSeconds) {
    // A copy: a handler may create or destroy an SDK.
    const std::vector<AdMediationSdk*> alive = Alive();
    // The lookup in the live list skips an SDK that an earlier handler in this pass destroyed; one
    // created during the pass is not in the copy and waits for the next.
    for (AdMediationSdk* sdk : alive)
        if (std::find(Alive().begin(), Alive().end(), sdk) != Alive().end())
            sdk->DeliverDue(realSeconds);
}

AdMediationSdk& AdMediationSdk::Current() {
    auto& slot = CurrentSlot();
    if (!slot) slot = std::make_unique<HeadlessAdMediationSdk>();
    return *slot;
}

void AdMediationSdk::SetCurrent(std::unique_ptr<AdMediationSdk> sdk) {
    // The replacement is constructed before the old SDK is destroyed. Events still queued in the
    // old one go with it, undelivered.
    CurrentSlot() = sdk ? std::move(sdk) : std::make_unique<HeadlessAdMediationSdk>();
}

void AdMediationSdk::SetSdkInitializedHandler(std::function<void()> handler) {
    m_initialized = std::move(handler);
}

void AdMediationSdk::SetInterstitialHandlers(InterstitialHandlers handlers) {
    m_interstitial = std::move(handlers);
}

void AdMediationSdk::SetRewardedHandlers(RewardedHandlers handlers) {
    m_rewarded = std::move(handlers);
}

void AdMediationSdk::Post(std::function<void()> event, double delaySeconds) {
    m_pending.push_back({delaySeconds, std::move(event)});
    // Asking for the pump makes sure the runtime has one to deliver the event. Without a current
    // runtime the event stays queued until something calls DeliverDue.
    if (Runtime* rt = Runtime::TryCurrent()) rt->Get<SdkEventPump>();
}

void AdMediationSdk::DeliverDue(double realSeconds) {
    std::vector<Pending> waiting;
    // Emptying the queue first lets the loop put back only the events that still wait, and keeps
    // handlers from changing a list being iterated.
    waiting.swap(m_pending);
    std::vector<std::function<void()>> due;
    for (Pending& p : waiting) {
        p.remaining -= realSeconds;
        // A delay of 0.05 s with 0.02 s frames leaves 0.03, 0.01, then -0.01, so the event runs on
        // the third call. The tolerance keeps a rounding remainder from costing an extra frame.
        // Events due together run in queue order, not by remaining time.
        if (p.remaining > 1e-9)
            m_pending.push_back(std::move(p));
        else
            due.push_back(std::move(p.event));
    }
    // Handlers may post (a hidden event asks for the next load): those wait for the next call.
    for (auto& event : due)
        if (event) event();
}

void AdMediationSdk::PostInitialized(double delaySeconds) {
    Post(
        [this] {
            if (m_initialized) m_initialized();
        },
        delaySeconds);
}

void AdMediationSdk::PostLoaded(AdKind kind, const std::string& unit, double delaySeconds) {
    // The unit is captured by value because the closure runs after the caller has returned.
    Post(
        [this, kind, unit] {
            const UnitHandler& h =
                kind == AdKind::Interstitial ? m_interstitial.loaded : m_rewarded.loaded;
            if (h) h(unit);
        },
        delaySeconds);
}

void AdMediationSdk::PostLoadFailed(AdKind kind, const std::string& unit, int code,
                                    double delaySeconds) {
    Post(
        [this, kind, unit, code] {
            const ErrorHandler& h =
                kind == AdKind::Interstitial ? m_interstitial.loadFailed : m_rewarded.loadFailed;
            if (h) h(unit, code);
        },
        delaySeconds);
}

void AdMediationSdk::PostDisplayFailed(AdKind kind, const std::string& unit, int code) {
    Post([this, kind, unit, code] {
        const ErrorHandler& h =
            kind == AdKind::Interstitial ? m_interstitial.displayFailed : m_rewarded.displayFailed;
        if (h) h(unit, code);
    });
}

void AdMediationSdk::PostDisplayed(AdKind kind, const std::string& unit) {
    // Interstitials have no displayed event in the driver's set.
    if (kind != AdKind::Rewarded) return;
    Post([this, unit] {
        if (m_rewarded.displayed) m_rewarded.displayed(unit);
    });
}

void AdMediationSdk::PostClicked(AdKind kind, const std::string& unit) {
    if (kind != AdKind::Rewarded) return;
    Post([this, unit] {
        if (m_rewarded.clicked) m_rewarded.clicked(unit);
    });
}

void AdMediationSdk::PostHidden(AdKind kind, const std::string& unit) {
    Post([this, kind, unit] {
        const UnitHandler& h =
            kind == AdKind::Interstitial ? m_interstitial.hidden : m_rewarded.hidden;
        if (h) h(unit);
    });
}

void AdMediationSdk::PostReward(const std::string& unit, Reward reward) {
    Post([this, unit, reward] {
        if (m_rewarded.rewardReceived) m_rewarded.rewardReceived(unit, reward);
    });
}

void SdkEventPump::BeginFrame() {
    AdMediationSdk::DeliverAllDue(Time::unscaledDeltaTime());
}

}  // namespace engine
