#pragma once
// DesktopAttributionSdk: an attribution client for desktop builds. TrackEvent only queues the
// event in memory; the client's own thread writes it to the durable outbox (AttributionOutbox)
// and posts the oldest event as JSON to the configured endpoint with HttpExchange (libcurl on
// desktop):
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
// The game's thread never waits on the file or the network. An outbox that another process
// holds locked, or that cannot be opened at all (a directory in its place), leaves events in
// memory, said in one line; they are written as soon as the file can be used, and sent from
// memory meanwhile. An event counts as kept (TrackOptions::onKept, delivered through
// MainThreadQueue) once it is in the outbox, or, while there is none, once the collector has
// answered it. Destroying the client cancels the transfer under way at once (the event stays in
// the outbox for the next run), gives events still in memory a last short chance to be written
// and joins the thread: quitting never waits for the network.
//
// The device identifier is a random UUID made at the first Start and kept in the outbox file;
// DeviceId() is empty until the file has given or kept one. The tracking-authorisation request
// never calls back here.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/AttributionOutbox.h"
#include "engine/platform/AttributionSdk.h"

namespace engine {

class DesktopAttributionSdk : public AttributionSdk {
public:
    struct Options {
        std::filesystem::path file;     ///< the outbox, attribution.db in the data directory
        std::string endpoint;           ///< http(s) address; "" keeps events queued
        double retryBaseSeconds = 1.0;  ///< wait after the first failure; doubles per failure
        double retryMaxSeconds = 300.0;
        long timeoutSeconds = 10;  ///< per request
    };

    /// Never returns nullptr, never waits on the file: the client's thread opens it.
    static std::unique_ptr<DesktopAttributionSdk> Open(Options options);
    ~DesktopAttributionSdk() override;

    void Start(const AttributionConfig& config) override;
    using AttributionSdk::TrackEvent;
    void TrackEvent(std::string_view eventToken, TrackOptions options) override;
    std::string DeviceId() const override;
    void RequestTrackingAuthorization(std::function<void(int status)> callback) override;

    /// Events tracked and not yet accepted, in memory or in the outbox.
    int64_t QueuedEvents() const;
    /// Blocks until no event is queued or `seconds` have passed; true when none (tests, tools).
    bool WaitUntilSent(double seconds) const;
    /// Blocks until every event tracked so far is in the outbox (and, once started, the device
    /// identifier is settled) or `seconds` have passed; true when so (tests, tools).
    bool WaitUntilKept(double seconds) const;
    /// Sends that failed and will be retried (no answer, a server error), since Open.
    int64_t FailedAttempts() const { return m_failedAttempts.load(); }

private:
    struct Pending {
        AttributionOutbox::NewEvent event;
        std::function<void()> onKept;
    };
    class Worker;

    explicit DesktopAttributionSdk(Options options);

    const Options m_options;
    const std::string m_newDeviceId;  ///< offered to the outbox if it holds none yet

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex:
    bool m_started = false;
    AttributionConfig m_config;
    std::deque<Pending> m_pending;  ///< tracked, not yet in the outbox, oldest first
    int64_t m_stored = 0;           ///< events in the outbox, as last counted
    bool m_counted = false;  ///< m_stored has been counted, or the outbox could not be opened
    std::string m_deviceId;  ///< as the outbox gave or kept it; "" before
    uint64_t m_changes = 0;  ///< bumped by Start and TrackEvent, so the thread looks again

    std::atomic<bool> m_stop{false};  ///< also cancels the transfer under way
    std::atomic<int64_t> m_failedAttempts{0};
    std::unique_ptr<Worker> m_worker;
    std::thread m_thread;
};

}  // namespace engine
