#pragma once
// DesktopAttributionSdk: an attribution client for desktop builds. TrackEvent writes the event
// to the durable outbox (AttributionOutbox) before it returns; a sender thread posts the oldest
// event as JSON to the configured endpoint with HttpExchange (libcurl on desktop):
//
//   {"app_token": "...", "environment": "sandbox", "event_token": "...", "device_id": "...",
//    "event_id": "<uuid>", "created_at": "2026-12-24T14:05:09.123Z", "app_secret_id": 7}
//
// (app_secret_id only when the configuration carries an app secret; its four info parts never
// leave the machine.) The event leaves the outbox only after a 2xx answer. A 4xx answer drops it
// with one line (the collector will never take it); a 5xx answer or a network failure keeps it
// at the head and retries after an exponential back-off with jitter, so events arrive in the
// order they were tracked. The event id lets the collector ignore a resend after a kill between
// its answer and the removal. No endpoint: events stay queued. Nothing is sent before Start.
//
// The device identifier is a random UUID made at the first Start and kept in the outbox file.
// The tracking-authorisation request never calls back here.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/AttributionSdk.h"

namespace engine {

class AttributionOutbox;

class DesktopAttributionSdk : public AttributionSdk {
public:
    struct Options {
        std::filesystem::path file;     ///< the outbox, attribution.db in the data directory
        std::string endpoint;           ///< http(s) address; "" keeps events queued
        double retryBaseSeconds = 1.0;  ///< wait after the first failure; doubles per failure
        double retryMaxSeconds = 300.0;
        long timeoutSeconds = 10;  ///< per request
    };

    /// Never returns nullptr: an outbox that cannot be opened leaves a client that keeps
    /// nothing (said in one line by the outbox).
    static std::unique_ptr<DesktopAttributionSdk> Open(Options options);
    ~DesktopAttributionSdk() override;

    void Start(const AttributionConfig& config) override;
    void TrackEvent(std::string_view eventToken) override;
    std::string DeviceId() const override;
    void RequestTrackingAuthorization(std::function<void(int status)> callback) override;

    /// Events in the outbox, not yet accepted.
    int64_t QueuedEvents() const;
    /// Blocks until the outbox is empty or `seconds` have passed; true when empty (tests, tools).
    bool WaitUntilSent(double seconds) const;

private:
    explicit DesktopAttributionSdk(Options options);
    void SenderLoop();

    Options m_options;
    std::unique_ptr<AttributionOutbox> m_outbox;  ///< the game thread's connection
    std::string m_deviceId;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_started = false;  ///< guarded by m_mutex, like the three below
    bool m_stop = false;
    uint64_t m_tracked = 0;  ///< bumped by TrackEvent, so the sender notices new events
    AttributionConfig m_config;
    std::thread m_sender;
};

}  // namespace engine
