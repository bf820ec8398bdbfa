#pragma once
// AttributionSdk: the attribution service as the game sees it: start with a configuration,
// track an event by its token, the advertising device identifier, and the platform's
// tracking-authorisation request.
//
// Backends: HeadlessAttributionSdk (records every call, answers as scripted) and
// DesktopAttributionSdk (a durable outbox posted to a configured endpoint). Game code reaches the
// process-wide one through AttributionSdk::Current().
//
// Main thread only; callbacks arrive on the main thread (a backend's own threads hand them back
// through MainThreadQueue).
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// What Start is given. The app secret is a secret: backends never log, note or show it.
struct AttributionConfig {
    std::string appToken;
    int32_t environment = 0;  ///< sandbox 0, production 1
    /// verbose 1, debug 2, info 3, warn 4, error 5, assert 6, suppress 7: the SDK writes its own
    /// lines of this severity and above; suppress (with allowSuppressLogLevel) silences them.
    int32_t logLevel = 3;
    bool allowSuppressLogLevel = false;
    bool sendInBackground = false;
    bool eventBuffering = false;
    bool launchDeferredDeeplink = true;
    bool hasAppSecret = false;
    std::array<int64_t, 5> appSecret{};  ///< secret id, info 1..4; meaningful with hasAppSecret

    /// "sandbox" or "production" (any other number reads as sandbox).
    const char* environmentName() const { return environment == 1 ? "production" : "sandbox"; }
};

/// How TrackEvent is to treat an event.
struct TrackOptions {
    /// An event the game sends once per installation (the user creation, the tutorial
    /// completion). Its id is derived from the installation's device identifier and the token,
    /// so a resend after a crash between queueing it and recording that it was queued carries the
    /// id of the first one, and the collector can drop it. Other events get a fresh id each time.
    bool oncePerInstall = false;
    /// Runs on the main thread once the event is kept for good (in the desktop outbox, or
    /// answered by the collector when there is no outbox): the moment a caller may record that
    /// it was sent. Never inside TrackEvent on a backend that writes to disk; not at all for an
    /// event that is lost.
    std::function<void()> onKept;
};

class AttributionSdk {
public:
    /// Severity of the SDK's own lines, as in AttributionConfig::logLevel.
    enum class LogLevel : int32_t { Verbose = 1, Debug, Info, Warn, Error, Assert, Suppress };

    virtual ~AttributionSdk() = default;

    /// Starts the client; a second Start is ignored with one line.
    virtual void Start(const AttributionConfig& config) = 0;
    /// Hands an event to the client and returns at once: no backend waits on a disk or the
    /// network here. Events tracked before Start are kept and sent once it has started.
    virtual void TrackEvent(std::string_view eventToken, TrackOptions options) = 0;
    void TrackEvent(std::string_view eventToken) { TrackEvent(eventToken, TrackOptions{}); }
    /// The advertising device identifier; empty before the client's first start.
    virtual std::string DeviceId() const = 0;
    /// Asks for the platform's app-tracking authorisation; `callback` gets the status number.
    /// Platforms without the prompt answer with a note of their own and never call back.
    virtual void RequestTrackingAuthorization(std::function<void(int status)> callback) = 0;

    // --- The process-wide SDK --------------------------------------------------------------------
    /// Until SetCurrent is called it is a HeadlessAttributionSdk. The reference is valid until
    /// the next SetCurrent.
    static AttributionSdk& Current();
    /// Replaces the process-wide SDK; nullptr installs a fresh HeadlessAttributionSdk.
    static void SetCurrent(std::unique_ptr<AttributionSdk> sdk);

protected:
    /// Writes one of the SDK's own lines ("Attribution: …") if `level` passes the configured
    /// level. Before Start the level is Info.
    void SdkLine(LogLevel level, std::string_view text) const;
    void SetLogLevel(int32_t level, bool allowSuppress);

private:
    /// Read by backends' own threads too.
    std::atomic<int32_t> m_logLevel{static_cast<int32_t>(LogLevel::Info)};
};

}  // namespace engine
