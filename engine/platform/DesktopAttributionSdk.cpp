/*
 * Queues attribution events on the game's thread and lets one worker thread store and send them.
 * TrackEvent and Start change shared state under m_mutex, raise m_changes and wake the worker. The
 * worker moves pending events into the SQLite outbox, settles the device identifier there, and
 * posts the oldest event to the endpoint until the collector gives a final answer. While the
 * outbox cannot be opened, events go out straight from memory. Outbox calls and transfers run
 * without the mutex, so callers do not wait for them. Destruction sets m_stop, wakes the worker
 * and joins it after a last write.
 */
#include "engine/platform/DesktopAttributionSdk.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/HttpExchange.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

/// How long one statement of the client's thread waits for another connection's lock.
constexpr int kBusyWaitMs = 1000;
/// At destruction: the last chance of events still in memory to reach the file.
constexpr int kShutdownBusyWaitMs = 150;
/// Between attempts to open an outbox that could not be opened, and to write to a busy one.
constexpr double kFirstFileRetrySeconds = 0.25;
constexpr double kMaxFileRetrySeconds = 5.0;
/// Events written in one transaction.
constexpr size_t kBatch = 256;

// Wall-clock time, because the value is stored and sent as a calendar time. Deadlines use the
// steady Clock instead, which a change of the system time does not move.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Formats milliseconds since 1970 as UTC text with three fraction digits: 1500 gives
// "1970-01-01T00:00:01.500Z". gmtime_r fills the caller's own tm, so no static buffer is shared
// with other threads.
std::string IsoUtc(int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms % 1000));
    return text;
}

// Fractional seconds need an explicit cast to the clock's integral duration; anything finer than
// one clock tick is cut off.
Clock::duration Seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

// The client's thread: the outbox, the transfers and their retries. Everything here but the
// members it shares with the SDK (under m_mutex) is this thread's alone.
class DesktopAttributionSdk::Worker {
public:
    explicit Worker(DesktopAttributionSdk& sdk) : m_sdk(sdk) {}

    // Each pass opens the outbox if needed, then stores pending events, then sends one. The order
    // matters: with an outbox open, SendOne reads from the file only, so an event must be kept
    // before it can go out. Leaving the loop leads to Finish.
    void Run() {
        for (;;) {
            uint64_t seen;
            {
                std::lock_guard lock(m_sdk.m_mutex);
                // The counter is read before the work starts. A Start or TrackEvent during the
                // pass then makes m_changes differ from seen, and the loop runs again instead of
                // sleeping through that change.
                seen = m_sdk.m_changes;
            }
            if (m_sdk.m_stop) break;
            const Clock::time_point now = Clock::now();
            if (!m_outbox && now >= m_nextOpen) OpenOutbox();
            if (m_outbox && now >= m_nextKeep) KeepPending();
            bool more = false;
            if (now >= m_nextSend) more = SendOne();

            std::unique_lock lock(m_sdk.m_mutex);
            if (m_sdk.m_stop) break;
            // The mutex is held from this check into the wait, and m_changes and m_stop are
            // modified under it, so a notification cannot slip in between unnoticed.
            if (more || m_sdk.m_changes != seen) continue;
            const auto changed = [&] { return m_sdk.m_stop || m_sdk.m_changes != seen; };
            // A deadline already in the past makes the wait return at once. That is how a backlog
            // larger than kBatch continues: m_nextKeep is still due while m_pending is not empty.
            if (const std::optional<Clock::time_point> next = NextDeadline())
                m_sdk.m_wake.wait_until(lock, *next, changed);
            else
                m_sdk.m_wake.wait(lock, changed);
        }
        Finish();
    }

private:
    // --- The file ---

    void OpenOutbox() {
        std::string why;
        m_outbox = AttributionOutbox::Open(m_sdk.m_options.file, why);
        if (!m_outbox) {
            {
                std::lock_guard lock(m_sdk.m_mutex);
                m_sdk.m_counted = true;  // what is queued is what memory holds
            }
            // m_saidNoFile limits the log to one line per outage, however many attempts fail; the
            // line about recovery depends on it too.
            if (!m_saidNoFile)
                Log::Line(m_sdk.m_options.file.string(), ": cannot open the attribution outbox (",
                          why, "); events wait in memory until it can be used");
            m_saidNoFile = true;
            m_nextOpen = Clock::now() + Seconds(NextFileRetry(m_openRetry));
            return;
        }
        // Passing m_stop lets destruction cut short a wait for another connection's lock, which
        // could otherwise hold up the join for kBusyWaitMs.
        m_outbox->SetBusyLimit(kBusyWaitMs, &m_sdk.m_stop);
        if (m_saidNoFile)
            Log::Line(m_sdk.m_options.file.string(), ": the attribution outbox can be used again");
        m_saidNoFile = false;
        m_openRetry = 0.0;
    }

    // Writes what was tracked, with the device identifier once there is reason to settle it.
    void KeepPending() {
        std::vector<AttributionOutbox::NewEvent> batch;
        std::string candidate;
        {
            std::lock_guard lock(m_sdk.m_mutex);
            // An identifier is needed in two cases: the file has not been asked for one yet, or
            // the client has started and still has none. In the first case Add may run with no
            // events and an empty candidate, which merely reads what the file holds.
            const bool needId = m_sdk.m_deviceId.empty() && (m_sdk.m_started || !m_readId);
            if (m_sdk.m_pending.empty() && !needId) return;
            for (size_t i = 0; i < m_sdk.m_pending.size() && i < kBatch; ++i) {
                // Events are copied, not moved, so that they remain in m_pending if the write
                // fails.
                batch.push_back(m_sdk.m_pending[i].event);
                // The id of a once-per-install event is derived from the device identifier, so
                // such an event forces one to be settled even before Start. Other events tracked
                // before Start offer no candidate.
                if (batch.back().oncePerInstall) candidate = m_sdk.m_newDeviceId;
            }
            if (m_sdk.m_started) candidate = m_sdk.m_newDeviceId;
        }
        std::string kept, why;
        // Add keeps an identifier already in the file over the candidate, so the result must be
        // taken from kept and not from candidate.
        if (!m_outbox->Add(batch, candidate, kept, why)) {
            if (!m_saidUnkept)
                Log::Line(m_sdk.m_options.file.string(),
                          ": cannot write to the attribution outbox (", why,
                          "); events wait in memory until it can be written");
            m_saidUnkept = true;
            m_nextKeep = Clock::now() + Seconds(NextFileRetry(m_keepRetry));
            return;
        }
        if (m_saidUnkept)
            Log::Line(m_sdk.m_options.file.string(), ": the events that waited are kept");
        m_saidUnkept = false;
        m_keepRetry = 0.0;
        m_readId = true;
        // Counted afresh rather than increased by batch.size(), since Add skips events whose id is
        // already in the file.
        const int64_t stored = m_outbox->Count();
        std::vector<std::function<void()>> keptCallbacks;
        {
            std::lock_guard lock(m_sdk.m_mutex);
            if (!kept.empty()) m_sdk.m_deviceId = kept;
            // The first batch.size() entries are still the ones just written: TrackEvent appends
            // at the back, and entries are removed on this thread alone. Removing them under the
            // same lock that updates m_stored keeps QueuedEvents from seeing an event twice or not
            // at all.
            for (size_t i = 0; i < batch.size(); ++i) {
                if (m_sdk.m_pending.front().onKept)
                    keptCallbacks.push_back(std::move(m_sdk.m_pending.front().onKept));
                m_sdk.m_pending.pop_front();
            }
            if (stored >= 0) m_sdk.m_stored = stored;
            m_sdk.m_counted = true;
        }
        // Posted only after Add has succeeded, so a caller that records the event as sent does so
        // when it is already in the file. The mutex has been released by then.
        for (auto& callback : keptCallbacks) MainThreadQueue::Post(std::move(callback));
    }

    // --- The network ---

    // Sends the oldest event: from the outbox, or from memory while there is no outbox. True
    // when another may follow at once.
    bool SendOne() {
        AttributionConfig config;
        std::string deviceId;
        std::optional<AttributionOutbox::NewEvent> fromMemory;
        {
            std::lock_guard lock(m_sdk.m_mutex);
            if (!m_sdk.m_started || m_sdk.m_options.endpoint.empty()) return false;
            config = m_sdk.m_config;
            // With an outbox, the identifier must be the one settled in the file. Without one,
            // this run's candidate stands in.
            deviceId = m_outbox ? m_sdk.m_deviceId : m_sdk.m_newDeviceId;
            if (!m_outbox && !m_sdk.m_pending.empty()) fromMemory = m_sdk.m_pending.front().event;
        }
        if (deviceId.empty()) return false;  // the outbox has not settled it yet
        std::optional<AttributionOutbox::Event> event;
        if (fromMemory) {
            const AttributionOutbox::NewEvent& e = *fromMemory;
            // seq 0 is a placeholder, as an event from memory has no row; Settle does not use it
            // in that case. The id is derived from the same identifier that goes into the body.
            event = AttributionOutbox::Event{
                0,
                e.oncePerInstall ? AttributionOutbox::DerivedEventId(deviceId, e.token) : e.eventId,
                e.token, e.createdMs};
        } else if (m_outbox) {
            std::string why;
            if (!m_outbox->Oldest(event, why)) {
                m_nextSend = Clock::now() + Seconds(NextFileRetry(m_keepRetry));
                return false;
            }
        }
        if (!event) {
            // Nothing to send after all: the count was stale.
            std::lock_guard lock(m_sdk.m_mutex);
            if (m_outbox) m_sdk.m_stored = 0;
            return false;
        }

        // created_at is the time of tracking, not of sending, and event_id comes from the stored
        // event, so a retry from the outbox repeats both unchanged.
        nlohmann::json body = {
            {"app_token", config.appToken}, {"environment", config.environmentName()},
            {"event_token", event->token},  {"device_id", deviceId},
            {"event_id", event->eventId},   {"created_at", IsoUtc(event->createdMs)}};
        // Only the first element, the secret id, goes into the request; the other four are not
        // sent.
        if (config.hasAppSecret) body["app_secret_id"] = config.appSecret[0];
        const long status = Post(body.dump());
        if (m_sdk.m_stop && status == 0) return false;  // cancelled: the event stays for next time
        // A 2xx or 4xx answer is final and settles the event. Everything else, including 0 for no
        // answer, leaves it in place and delays the next attempt.
        if (status >= 200 && status < 300) {
            Settle(*event, fromMemory.has_value());
        } else if (status >= 400 && status < 500) {
            m_sdk.SdkLine(LogLevel::Error, "event '" + event->token + "' (" + event->eventId +
                                               ") refused with HTTP " + std::to_string(status) +
                                               "; dropped");
            Settle(*event, fromMemory.has_value());
        } else {
            ++m_failures;
            m_sdk.m_failedAttempts.fetch_add(1);
            // The delay doubles with each failure in a row up to retryMaxSeconds. With a base of 2
            // s, the third failure gives 2 * 2^2 = 8 s, and the jitter picks a wait between 4 and
            // 8 s. Capping the exponent at 30 keeps the power bounded during long outages.
            const double base = std::min(
                m_sdk.m_options.retryMaxSeconds,
                m_sdk.m_options.retryBaseSeconds * std::pow(2.0, std::min(m_failures - 1, 30)));
            // Full jitter in the upper half: many clients do not retry in step.
            m_nextSend = Clock::now() +
                         Seconds(base * std::uniform_real_distribution<double>(0.5, 1.0)(m_jitter));
            return false;
        }
        m_failures = 0;
        // True asks Run for another pass without waiting. If Settle has moved m_nextSend into the
        // future, that pass skips the sending and the loop then sleeps until the deadline.
        return true;
    }

    // The collector has answered for good: the event leaves the outbox, or memory.
    void Settle(const AttributionOutbox::Event& event, bool fromMemory) {
        // An event from the outbox had its onKept posted by KeepPending when it was stored, so
        // this branch only removes the row and refreshes the count.
        if (!fromMemory) {
            std::string why;
            if (!m_outbox->Remove(event.seq, why)) {
                Log::Line(m_sdk.m_options.file.string(),
                          ": cannot remove a sent attribution event (", why,
                          "); it will be sent again");
                m_nextSend = Clock::now() + Seconds(NextFileRetry(m_keepRetry));
            }
            const int64_t stored = m_outbox->Count();
            std::lock_guard lock(m_sdk.m_mutex);
            if (stored >= 0) m_sdk.m_stored = stored;
            return;
        }
        std::function<void()> onKept;
        {
            std::lock_guard lock(m_sdk.m_mutex);
            // The front entry is still the event that was sent, even if others were tracked during
            // the transfer, because new ones join at the back and only this thread removes them.
            onKept = std::move(m_sdk.m_pending.front().onKept);
            m_sdk.m_pending.pop_front();
        }
        if (onKept) MainThreadQueue::Post(std::move(onKept));
    }

    /// Posts `body`; the HTTP status, or 0 when no answer came (network failure, timeout, or
    /// the client being destroyed, which cancels the transfer under way).
    long Post(const std::string& body) {
        HttpRequest request;
        request.method = "POST";
        request.url = m_sdk.m_options.endpoint;
        request.body = body;
        request.contentType = "application/json";
        request.totalTimeoutMs = m_sdk.m_options.timeoutSeconds * 1000;
        request.connectTimeoutMs = request.totalTimeoutMs;
        // Lets the transfer poll m_stop, so that destruction need not sit out the whole timeout.
        request.cancelled = [this] { return m_sdk.m_stop.load(); };
        const HttpResponse answer = HttpExchange(request);
        return answer.answered ? answer.status : 0;
    }

    // --- Waiting and ending ---

    static double NextFileRetry(double& retry) {
        // Starting from 0 the delays are 0.25, 0.5, 1, 2, 4 and then 5 seconds. The caller's
        // variable holds the last delay, and setting it to 0 after a success starts the series
        // again.
        retry = retry <= 0.0 ? kFirstFileRetrySeconds : std::min(retry * 2.0, kMaxFileRetrySeconds);
        return retry;
    }

    // When there is work that waits for a moment rather than for a change: a retry.
    std::optional<Clock::time_point> NextDeadline() const {
        // Call with m_mutex held, since it reads m_pending, m_started, m_deviceId and m_stored. An
        // empty result means that nothing is due until Start, TrackEvent or destruction changes
        // something.
        std::optional<Clock::time_point> next;
        const auto consider = [&](Clock::time_point t) { next = next ? std::min(*next, t) : t; };
        const bool unkept =
            !m_sdk.m_pending.empty() || !m_readId || (m_sdk.m_started && m_sdk.m_deviceId.empty());
        if (!m_outbox) consider(m_nextOpen);
        if (m_outbox && unkept) consider(m_nextKeep);
        // Must agree with what SendOne can actually send. Reporting a due m_nextSend when SendOne
        // would return at once, for instance with no identifier settled, would make Run spin.
        const bool sendable =
            m_outbox ? m_sdk.m_stored > 0 && !m_sdk.m_deviceId.empty() : !m_sdk.m_pending.empty();
        if (m_sdk.m_started && !m_sdk.m_options.endpoint.empty() && sendable) consider(m_nextSend);
        return next;
    }

    // The client is being destroyed: one short last attempt at writing what is still in memory.
    void Finish() {
        std::string why;
        if (!m_outbox) m_outbox = AttributionOutbox::Open(m_sdk.m_options.file, why);
        if (m_outbox) {
            // The cancel flag is dropped because m_stop is already set here and would end any wait
            // for a lock immediately; the shorter limit bounds the delay instead.
            m_outbox->SetBusyLimit(kShutdownBusyWaitMs, nullptr);
            KeepPending();
        }
        std::lock_guard lock(m_sdk.m_mutex);
        if (!m_sdk.m_pending.empty())
            Log::Line(m_sdk.m_options.file.string(), ": ", m_sdk.m_pending.size(),
                      " attribution event(s) could not be written before quitting and are lost");
    }

    DesktopAttributionSdk& m_sdk;
    std::unique_ptr<AttributionOutbox> m_outbox;
    // Default values lie at the clock's epoch, so opening, keeping and sending are all due on the
    // first pass.
    Clock::time_point m_nextOpen{}, m_nextKeep{}, m_nextSend{};
    double m_openRetry = 0.0, m_keepRetry = 0.0;
    bool m_saidNoFile = false, m_saidUnkept = false;
    bool m_readId = false;  ///< the outbox has been asked for its device identifier
    int m_failures = 0;
    std::mt19937 m_jitter{std::random_device{}()};
};

std::unique_ptr<DesktopAttributionSdk> DesktopAttributionSdk::Open(Options options) {
    return std::unique_ptr<DesktopAttributionSdk>(new DesktopAttributionSdk(std::move(options)));
}

// The new identifier is only a candidate and differs on every run; it lasts only if the file holds
// none. The thread starts last because Run uses the options, the candidate and m_worker at once.
DesktopAttributionSdk::DesktopAttributionSdk(Options options)
    : m_options(std::move(options)), m_newDeviceId(AttributionOutbox::NewUuid()) {
    if (m_options.endpoint.empty())
        Log::Line("Attribution: no endpoint in the SDK settings; events stay queued");
    m_worker = std::make_unique<Worker>(*this);
    m_thread = std::thread([this] { m_worker->Run(); });
}

DesktopAttributionSdk::~DesktopAttributionSdk() {
    {
        // m_stop is atomic, yet it is set under the mutex so that the worker cannot test it, miss
        // the change and then go to sleep after the notification.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void DesktopAttributionSdk::Start(const AttributionConfig& config) {
    {
        std::lock_guard lock(m_mutex);
        if (m_started) {
            SdkLine(LogLevel::Warn, "already started; the second start is ignored");
            return;
        }
        // The level is set before the "started" line is written, so the new configuration already
        // decides whether that line appears.
        SetLogLevel(config.logLevel, config.allowSuppressLogLevel);
        m_started = true;
        m_config = config;
        ++m_changes;
    }
    SdkLine(LogLevel::Info, std::string("started (") + config.environmentName() + ")");
    m_wake.notify_all();
}

void DesktopAttributionSdk::TrackEvent(std::string_view eventToken, TrackOptions options) {
    {
        std::lock_guard lock(m_mutex);
        Pending p;
        p.event.token = std::string(eventToken);
        p.event.createdMs = NowMs();
        p.event.oncePerInstall = options.oncePerInstall;
        // A fresh id is fixed here, once, so that every retry carries the same one. A
        // once-per-install event leaves it empty, because its id depends on an identifier that may
        // not be settled yet.
        if (!options.oncePerInstall) p.event.eventId = AttributionOutbox::NewUuid();
        p.onKept = std::move(options.onKept);
        m_pending.push_back(std::move(p));
        ++m_changes;
    }
    m_wake.notify_all();
}

std::string DesktopAttributionSdk::DeviceId() const {
    std::lock_guard lock(m_mutex);
    // Empty until the worker has settled an identifier in the outbox; the candidate used for
    // sending from memory is not shown here.
    return m_deviceId;
}

void DesktopAttributionSdk::RequestTrackingAuthorization(std::function<void(int)>) {
    SdkLine(LogLevel::Info, "tracking authorisation exists only on iOS; no answer will come");
}

int64_t DesktopAttributionSdk::QueuedEvents() const {
    std::lock_guard lock(m_mutex);
    // Events in the file plus those still in memory: 3 stored and 2 pending give 5. The stored
    // part is the worker's last count.
    return m_stored + static_cast<int64_t>(m_pending.size());
}

namespace {
template <class Done>
bool PollUntil(double seconds, Done&& done) {
    const auto until = Clock::now() + Seconds(seconds);
    // The condition is tested before the clock, so a limit of 0 seconds still checks once. The
    // condition takes the mutex itself, leaving it free during the sleep.
    while (!done()) {
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
}  // namespace

bool DesktopAttributionSdk::WaitUntilSent(double seconds) const {
    return PollUntil(seconds, [&] {
        std::lock_guard lock(m_mutex);
        // m_counted guards against an early true: before the worker has counted the file or failed
        // to open it, m_stored says nothing about events left by an earlier run.
        return m_counted && m_stored == 0 && m_pending.empty();
    });
}

bool DesktopAttributionSdk::WaitUntilKept(double seconds) const {
    return PollUntil(seconds, [&] {
        std::lock_guard lock(m_mutex);
        // Once started, the client must also have its identifier settled. That happens only
        // through the outbox, so without a usable file this runs to its time limit.
        return m_counted && m_pending.empty() && (!m_started || !m_deviceId.empty());
    });
}

}  // namespace engine
