#pragma once
// The operating system as the game sees it: the browser, the clipboard, the installer name, the
// clock, the culture and the system language. Backends: DesktopSystemServices (SDL and the C library) and
// HeadlessSystemServices (everything fixed by the caller, for tests and headless runs).
//
//   browser    OpenUrl, IsAllowedUrl
//   clipboard  SetClipboard, GetClipboard
//   build      InstallerName
//   clock      NowUtc, ZoneOffsetMinutesAt, LocalNow
//   culture    GetCulture, SystemLanguage
//   pointing   TouchIsPrimary
//
// Main thread only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/Calendar.h"
#include "engine/platform/Culture.h"

namespace engine {

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // --- Browser -----------------------------------------------------------------------------

    /// Opens `url` outside the game (the system browser or mail program). Only http and https
    /// addresses with a host and mailto addresses are opened; anything else is refused with one
    /// log line and false. True means the backend accepted the request, not that a page loaded.
    bool OpenUrl(std::string_view url);

    /// The rule OpenUrl applies: scheme http or https followed by "//" and a non-empty host, or
    /// mailto followed by something; no spaces, control characters or characters that RFC 3986
    /// never allows unescaped; at most 8192 bytes. Schemes compare case-insensitively.
    static bool IsAllowedUrl(std::string_view url);

    // --- Clipboard ---------------------------------------------------------------------------

    /// Replaces the system clipboard's text.
    virtual void SetClipboard(std::string text) = 0;
    /// The system clipboard's text; empty when it holds none.
    virtual std::string GetClipboard() const = 0;

    // --- Build -------------------------------------------------------------------------------

    /// The name of the store or channel that installed the game, a build setting; empty when
    /// unknown. Content only tests it for substrings ("dev" builds).
    virtual std::string InstallerName() const = 0;

    // --- Clock -------------------------------------------------------------------------------

    /// The current instant.
    virtual std::chrono::system_clock::time_point NowUtc() const = 0;
    /// Minutes east of UTC of the local zone at `instant` (+540 for Japan), daylight saving
    /// included: past and future instants get the offset in force then, not today's.
    virtual int32_t ZoneOffsetMinutesAt(std::chrono::system_clock::time_point instant) const = 0;
    /// The local wall-clock reading of NowUtc(), with the offset in force now.
    LocalDateTime LocalNow() const;

    // --- Culture -----------------------------------------------------------------------------

    /// The user's number and date conventions and language.
    virtual Culture GetCulture() const = 0;
    /// The language the user reads the system in, as the platform's enumeration of device
    /// languages names it ("Japanese", "German", "ChineseSimplified"; "Unknown" when the
    /// platform cannot tell; see SystemLanguage.h). Separate from the culture: a user may read
    /// English and write dates the German way. By default, the culture's language.
    virtual std::string SystemLanguage() const;

    // --- Pointing ----------------------------------------------------------------------------

    /// True where the player points with a finger (phones, tablets), false with a mouse and a
    /// keyboard (desktops): what on-screen wording such as "tap" or "click" should follow.
    virtual bool TouchIsPrimary() const = 0;

    // --- The process-wide services -----------------------------------------------------------

    /// The services game code uses. Until SetCurrent is called it is a HeadlessSystemServices
    /// with its defaults. The reference is valid until the next SetCurrent.
    static SystemServices& Current();
    /// Replaces the process-wide services (the host at start-up, tests per test). nullptr
    /// installs a fresh HeadlessSystemServices.
    static void SetCurrent(std::unique_ptr<SystemServices> services);

protected:
    /// The backend's part of OpenUrl, called only with an address IsAllowedUrl accepted.
    virtual bool OpenAllowedUrl(const std::string& url) = 0;
};

}  // namespace engine
