/*
 * Stands in for an attribution client in memory, counting or storing calls for tests to read.
 * Start sets the flag that TrackEvent copies into each event and that DeviceId checks before
 * giving the identifier. An onKept callback runs inside TrackEvent or waits for KeepHeld; an
 * authorisation callback waits for AnswerTrackingAuthorization.
 */
#include "engine/platform/HeadlessAttributionSdk.h"

#include "engine/platform/PlatformRecord.h"

namespace engine {

void HeadlessAttributionSdk::Start(const AttributionConfig& config) {
    // Counted before the check: two calls give a startCount of 2, while the first configuration
    // stays.
    ++m_startCount;
    if (m_started) {
        SdkLine(LogLevel::Warn, "already started; the second start is ignored");
        return;
    }
    m_started = true;
    m_config = config;
    SetLogLevel(config.logLevel, config.allowSuppressLogLevel);
    // The secret stays out of the record: only whether there is one.
    PlatformRecord::Note("attribution", {{"op", "start"},
                                         {"appToken", config.appToken},
                                         {"environment", config.environmentName()},
                                         {"logLevel", config.logLevel},
                                         {"hasAppSecret", config.hasAppSecret}});
}

void HeadlessAttributionSdk::TrackEvent(std::string_view eventToken, TrackOptions options) {
    m_events.push_back({std::string(eventToken), m_started, options.oncePerInstall});
    PlatformRecord::Note("attribution",
                         {{"op", "track"}, {"token", eventToken}, {"started", m_started}});
    if (!options.onKept) return;
    if (m_holdKeeping)
        m_held.push_back(std::move(options.onKept));
    else
        options.onKept();
}

void HeadlessAttributionSdk::KeepHeld() {
    // Moved out first, so a callback that tracks another event while keeping is held can append to
    // m_held without invalidating this loop; that event's callback waits for the next KeepHeld.
    auto held = std::move(m_held);
    m_held.clear();
    for (auto& callback : held) callback();
}

std::string HeadlessAttributionSdk::DeviceId() const {
    ++m_deviceIdReads;
    return m_started ? m_deviceId : std::string();
}

void HeadlessAttributionSdk::RequestTrackingAuthorization(std::function<void(int)> callback) {
    ++m_authorizationRequests;
    // A second request before an answer replaces the first callback.
    m_pendingAuthorization = std::move(callback);
    PlatformRecord::Note("attribution", {{"op", "requestTrackingAuthorization"}});
    SdkLine(LogLevel::Info, "tracking authorisation exists only on iOS; no answer will come");
}

void HeadlessAttributionSdk::AnswerTrackingAuthorization(int status) {
    // Emptied before the call, so a callback may request again and its new callback survives.
    auto callback = std::move(m_pendingAuthorization);
    m_pendingAuthorization = nullptr;
    if (callback) callback(status);
}

}  // namespace engine
