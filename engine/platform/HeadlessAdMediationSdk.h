#pragma once
// An ad mediation SDK with no service behind it: every call is recorded (and noted in the
// platform record's "ads" channel), and the answers are what the test or headless run scripts.
// By default initialisation succeeds, every load succeeds, and a shown advertisement stays on
// screen until Close.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AdMediationSdk.h"

namespace engine {

class HeadlessAdMediationSdk : public AdMediationSdk {
public:
    /// One recorded request.
    struct Call {
        std::string op;  ///< "sdkKey", "initialize", "load", "show"
        AdKind kind = AdKind::Interstitial;
        std::string unit;   ///< empty for sdkKey and initialize
        double time = 0.0;  ///< scaled seconds of the runtime when asked (0 without one)
    };

    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    void LoadAd(AdKind kind, const std::string& adUnitId) override;
    bool IsReady(AdKind kind, const std::string& adUnitId) const override;
    void ShowAd(AdKind kind, const std::string& adUnitId) override;
    bool IsShowing() const override { return m_showing.has_value(); }

    // --- Scripting -----------------------------------------------------------------------------
    /// false: InitializeSdk posts nothing (the service never answers).
    void SetAutoInitialize(bool on) { m_autoInitialize = on; }
    /// Answers for the next loads of `kind`, oldest first: 0 loads, any other number fails with
    /// that error code. Once used up, loads succeed.
    void ScriptLoads(AdKind kind, std::vector<int> codes);
    /// Closes the shown advertisement: a rewarded one grants `reward` first; then hidden.
    void Close(AdMediationSdk::Reward reward = {"coin", 1});
    /// Requests so far, oldest first.
    const std::vector<Call>& calls() const { return m_calls; }
    /// The recorded requests with this op and kind.
    std::vector<Call> CallsOf(const std::string& op, AdKind kind) const;
    /// Seconds of scaled time at which loaded/load failed was delivered, per kind.
    const std::vector<double>& answerTimes(AdKind kind) const {
        return kind == AdKind::Interstitial ? m_answerTimes[0] : m_answerTimes[1];
    }
    bool hasSdkKey() const { return m_hasKey; }

private:
    void Record(std::string op, AdKind kind, const std::string& unit);

    bool m_autoInitialize = true;
    bool m_hasKey = false;
    std::deque<int> m_script[2];
    std::vector<double> m_answerTimes[2];
    std::map<std::pair<int, std::string>, bool> m_ready;  ///< (kind, unit) → loaded, not shown
    std::optional<std::pair<AdKind, std::string>> m_showing;
    std::vector<Call> m_calls;
};

}  // namespace engine
