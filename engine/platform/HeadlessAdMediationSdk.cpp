/*
 * Answers ad requests from scripted codes and keeps a log of them. A load takes the next code for
 * its kind and posts the outcome; a successful one marks the unit ready, a show uses that mark up
 * and occupies the single showing slot, and Close frees the slot and posts the reward and hidden
 * events. Showing a unit therefore needs a load whose posted step has already run.
 */
#include "engine/platform/HeadlessAdMediationSdk.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformRecord.h"

namespace engine {
namespace {

double ScaledNow() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->time().time : 0.0;
}

// Picks the slot in the per-kind arrays; answerTimes in the header uses the same order, so change
// both together.
int Index(AdKind kind) {
    return kind == AdKind::Interstitial ? 0 : 1;
}

}  // namespace

void HeadlessAdMediationSdk::Record(std::string op, AdKind kind, const std::string& unit) {
    nlohmann::json entry = {{"op", op}};
    if (!unit.empty()) {
        entry["unit"] = unit;
        entry["kind"] = AdKindName(kind);
    }
    PlatformRecord::Note("ads", std::move(entry));
    // The op was copied into the JSON entry above, so it can be moved here.
    m_calls.push_back({std::move(op), kind, unit, ScaledNow()});
}

void HeadlessAdMediationSdk::SetSdkKey(const std::string& key) {
    // The key itself is a secret: only whether one was given is recorded.
    m_hasKey = !key.empty();
    PlatformRecord::Note("ads", {{"op", "sdkKey"}, {"set", m_hasKey}});
    // Filed as Interstitial with an empty unit, because a key belongs to no kind; CallsOf skips
    // such entries.
    m_calls.push_back({"sdkKey", AdKind::Interstitial, "", ScaledNow()});
}

void HeadlessAdMediationSdk::InitializeSdk() {
    Record("initialize", AdKind::Interstitial, "");
    if (m_autoInitialize) PostInitialized();
}

void HeadlessAdMediationSdk::ScriptLoads(AdKind kind, std::vector<int> codes) {
    // Codes are added behind those still waiting. With {5, 0} on an empty script, the first load
    // fails with 5, the second succeeds, and so does the third because the queue has run out.
    auto& script = m_script[Index(kind)];
    script.insert(script.end(), codes.begin(), codes.end());
}

void HeadlessAdMediationSdk::LoadAd(AdKind kind, const std::string& adUnitId) {
    Record("load", kind, adUnitId);
    auto& script = m_script[Index(kind)];
    int code = 0;
    if (!script.empty()) {
        code = script.front();
        script.pop_front();
    }
    // Readiness changes in a posted step, not during LoadAd, and that step is posted ahead of the
    // answer. The code is captured by value because it has already left the script.
    Post([this, kind, adUnitId, code] {
        m_answerTimes[Index(kind)].push_back(ScaledNow());
        if (code == 0) m_ready[{Index(kind), adUnitId}] = true;
    });
    if (code == 0)
        PostLoaded(kind, adUnitId);
    else
        PostLoadFailed(kind, adUnitId, code);
}

bool HeadlessAdMediationSdk::IsReady(AdKind kind, const std::string& adUnitId) const {
    auto it = m_ready.find({Index(kind), adUnitId});
    return it != m_ready.end() && it->second;
}

void HeadlessAdMediationSdk::ShowAd(AdKind kind, const std::string& adUnitId) {
    Record("show", kind, adUnitId);
    // A refused show leaves the ready mark and the current ad untouched, so the same unit can be
    // shown after Close.
    if (!IsReady(kind, adUnitId) || m_showing) {
        PostDisplayFailed(kind, adUnitId, -1);
        return;
    }
    m_ready[{Index(kind), adUnitId}] = false;
    m_showing = std::make_pair(kind, adUnitId);
    PostDisplayed(kind, adUnitId);
}

void HeadlessAdMediationSdk::Close(AdMediationSdk::Reward reward) {
    if (!m_showing) return;
    // This copies the pair; the reset on the next line would otherwise leave kind and unit
    // dangling.
    const auto [kind, unit] = *m_showing;
    m_showing.reset();
    PlatformRecord::Note("ads", {{"op", "close"}, {"unit", unit}, {"kind", AdKindName(kind)}});
    if (kind == AdKind::Rewarded) PostReward(unit, std::move(reward));
    PostHidden(kind, unit);
}

std::vector<HeadlessAdMediationSdk::Call> HeadlessAdMediationSdk::CallsOf(const std::string& op,
                                                                          AdKind kind) const {
    std::vector<Call> out;
    // Entries without a unit are dropped, so asking for "initialize" gives an empty list even
    // though calls() holds it.
    for (const Call& c : m_calls)
        if (c.op == op && c.kind == kind && !c.unit.empty()) out.push_back(c);
    return out;
}

}  // namespace engine
