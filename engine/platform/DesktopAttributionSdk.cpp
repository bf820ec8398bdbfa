#include "engine/platform/DesktopAttributionSdk.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/AttributionOutbox.h"
#include "engine/platform/HttpExchange.h"

namespace engine {
namespace {

constexpr const char* kDeviceIdKey = "device_id";

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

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

/// Posts `body`; the HTTP status, or 0 when no answer came (network failure, timeout).
long PostJson(const std::string& url, const std::string& body, long timeoutSeconds) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = body;
    request.contentType = "application/json";
    request.totalTimeoutMs = timeoutSeconds * 1000;
    request.connectTimeoutMs = request.totalTimeoutMs;
    const HttpResponse answer = HttpExchange(request);
    return answer.answered ? answer.status : 0;
}

}  // namespace

std::unique_ptr<DesktopAttributionSdk> DesktopAttributionSdk::Open(Options options) {
    return std::unique_ptr<DesktopAttributionSdk>(new DesktopAttributionSdk(std::move(options)));
}

DesktopAttributionSdk::DesktopAttributionSdk(Options options) : m_options(std::move(options)) {
    m_outbox = AttributionOutbox::Open(m_options.file);
    if (m_outbox) m_deviceId = m_outbox->GetMeta(kDeviceIdKey);
    if (m_options.endpoint.empty())
        Log::Line("Attribution: no endpoint in the SDK settings; events stay queued");
    if (m_outbox && !m_options.endpoint.empty()) m_sender = std::thread([this] { SenderLoop(); });
}

DesktopAttributionSdk::~DesktopAttributionSdk() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_sender.joinable()) m_sender.join();
}

void DesktopAttributionSdk::Start(const AttributionConfig& config) {
    std::unique_lock lock(m_mutex);
    if (m_started) {
        lock.unlock();
        SdkLine(LogLevel::Warn, "already started; the second start is ignored");
        return;
    }
    SetLogLevel(config.logLevel, config.allowSuppressLogLevel);
    // Made before the sender may run: it reads the identifier once it sees the start.
    if (m_deviceId.empty()) {
        m_deviceId = AttributionOutbox::NewUuid();
        if (m_outbox) m_outbox->SetMeta(kDeviceIdKey, m_deviceId);
    }
    m_started = true;
    m_config = config;
    lock.unlock();
    SdkLine(LogLevel::Info, std::string("started (") + config.environmentName() + ")");
    m_wake.notify_all();
}

void DesktopAttributionSdk::TrackEvent(std::string_view eventToken) {
    if (!m_outbox) return;
    if (!m_outbox->Add(std::string(eventToken), NowMs())) return;
    {
        std::lock_guard lock(m_mutex);
        ++m_tracked;
    }
    m_wake.notify_all();
}

std::string DesktopAttributionSdk::DeviceId() const {
    return m_deviceId;
}

void DesktopAttributionSdk::RequestTrackingAuthorization(std::function<void(int)>) {
    SdkLine(LogLevel::Info, "tracking authorisation exists only on iOS; no answer will come");
}

int64_t DesktopAttributionSdk::QueuedEvents() const {
    return m_outbox ? m_outbox->Count() : 0;
}

bool DesktopAttributionSdk::WaitUntilSent(double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (QueuedEvents() > 0) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void DesktopAttributionSdk::SenderLoop() {
    // The sender's own connection: SQLite connections are not shared between threads here.
    std::unique_ptr<AttributionOutbox> outbox = AttributionOutbox::Open(m_options.file);
    if (!outbox) return;
    std::mt19937 jitter{std::random_device{}()};
    int failures = 0;
    uint64_t seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || m_started; });
        if (m_stop) break;
        const AttributionConfig config = m_config;
        seen = m_tracked;
        lock.unlock();

        std::optional<AttributionOutbox::Event> event = outbox->Oldest();
        double wait = -1.0;  // < 0: until something is tracked
        if (event) {
            nlohmann::json body = {
                {"app_token", config.appToken}, {"environment", config.environmentName()},
                {"event_token", event->token},  {"device_id", m_deviceId},
                {"event_id", event->eventId},   {"created_at", IsoUtc(event->createdMs)}};
            if (config.hasAppSecret) body["app_secret_id"] = config.appSecret[0];
            const long status =
                PostJson(m_options.endpoint, body.dump(), m_options.timeoutSeconds);
            if (status >= 200 && status < 300) {
                outbox->Remove(event->seq);
                failures = 0;
                wait = 0.0;
            } else if (status >= 400 && status < 500) {
                SdkLine(LogLevel::Error, "event '" + event->token + "' (" + event->eventId +
                                             ") refused with HTTP " + std::to_string(status) +
                                             "; dropped");
                outbox->Remove(event->seq);
                failures = 0;
                wait = 0.0;
            } else {
                ++failures;
                const double base = std::min(
                    m_options.retryMaxSeconds,
                    m_options.retryBaseSeconds * std::pow(2.0, std::min(failures - 1, 30)));
                // Full jitter in the upper half: many clients do not retry in step.
                wait = base * std::uniform_real_distribution<double>(0.5, 1.0)(jitter);
            }
        }

        lock.lock();
        if (m_stop) break;
        if (wait < 0.0)
            m_wake.wait(lock, [&] { return m_stop || m_tracked != seen; });
        else if (wait > 0.0)
            m_wake.wait_for(lock, std::chrono::duration<double>(wait), [&] { return m_stop; });
    }
}

}  // namespace engine
