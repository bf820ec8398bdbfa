#pragma once
// An attribution SDK with no service behind it: every call is noted in the platform record's
// "attribution" channel and kept for tests. The device identifier is the scripted one once
// started; the tracking-authorisation request answers only when a test answers it.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/AttributionSdk.h"

namespace engine {

class HeadlessAttributionSdk : public AttributionSdk {
public:
    struct TrackedEvent {
        std::string token;
        bool started = false;  ///< the client had been started when the event was tracked
        bool oncePerInstall = false;
    };

    void Start(const AttributionConfig& config) override;
    using AttributionSdk::TrackEvent;
    /// Records the event; it counts as kept at once, so `onKept` runs inside the call (unless
    /// keeping is held).
    void TrackEvent(std::string_view eventToken, TrackOptions options) override;
    std::string DeviceId() const override;
    void RequestTrackingAuthorization(std::function<void(int status)> callback) override;

    // --- Scripting and inspection -------------------------------------------------------------
    /// The identifier DeviceId gives once started ("" plays a client that has none yet).
    void SetDeviceId(std::string id) { m_deviceId = std::move(id); }
    /// Calls the pending authorisation callback, if any, with `status`.
    void AnswerTrackingAuthorization(int status);
    /// While held, events are not kept at once: their onKept waits for KeepHeld (a client that
    /// cannot write its outbox yet). Held callbacks run, oldest first, when KeepHeld is called.
    void HoldKeeping(bool hold) { m_holdKeeping = hold; }
    void KeepHeld();
    bool started() const { return m_started; }
    const AttributionConfig& config() const { return m_config; }
    const std::vector<TrackedEvent>& events() const { return m_events; }
    int startCount() const { return m_startCount; }
    int authorizationRequests() const { return m_authorizationRequests; }
    int deviceIdReads() const { return m_deviceIdReads; }

private:
    bool m_started = false;
    int m_startCount = 0;
    int m_authorizationRequests = 0;
    mutable int m_deviceIdReads = 0;
    AttributionConfig m_config;
    std::string m_deviceId = "6f1c2a4e-8b3d-4c5e-9a7f-0d1e2f3a4b5c";
    std::vector<TrackedEvent> m_events;
    std::function<void(int)> m_pendingAuthorization;
    bool m_holdKeeping = false;
    std::vector<std::function<void()>> m_held;
};

}  // namespace engine
