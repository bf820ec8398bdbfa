/*
 * Holds what the services share whatever the backend: the address check, the local time, the
 * default system language and the process-wide instance. OpenUrl and IsAllowedUrl both ask
 * RefusalReason, so they agree, and an address reaches the backend's OpenAllowedUrl only after
 * passing it. The time and language methods are built from the backend's virtual calls.
 */
#include "engine/platform/SystemServices.h"

#include "engine/core/Log.h"
#include "engine/platform/HeadlessSystemServices.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {
namespace {

// The refusal text in RefusalReason spells this number out, so the two must change together.
constexpr std::size_t kMaxUrlBytes = 8192;

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Why `url` may not be opened, or an empty string when it may. Addresses go to another program
// (a browser, xdg-open), so anything that could be read as something else is refused.
std::string RefusalReason(std::string_view url) {
    if (url.empty()) return "empty address";
    if (url.size() > kMaxUrlBytes) return "longer than 8192 bytes";
    for (const char c : url) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below
        // 0x20. The cast prevents that, so bytes above 0x7f pass.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return "contains a space or control character";
        if (std::string_view("<>\"\\^`{|}").find(c) != std::string_view::npos)
            return std::string("contains '") + c + "', which must be escaped";
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "no scheme";
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        // "/docs:1" fails here at the slash, while "example.com:80" passes as a scheme named
        // "example.com" and is refused by name further down.
        const bool valid =
            IsAlpha(c) || (i > 0 && (IsDigit(c) || c == '+' || c == '-' || c == '.'));
        if (!valid) return "no scheme";
        scheme += Lower(c);
    }
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "mailto") return rest.empty() ? "nothing after 'mailto:'" : "";
    if (scheme != "http" && scheme != "https") return "scheme '" + scheme + "' is not allowed";

    if (rest.substr(0, 2) != "//") return "no '//' after '" + scheme + ":'";
    std::string_view authority = rest.substr(2);
    // Cutting at the first '/', '?' or '#' keeps an '@' or ':' in the path or query from being
    // taken for part of the host.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // User information goes before the port is looked for, as it may hold a colon:
    // "user:pw@host:80" leaves "host:80".
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    std::string_view port;
    // A bracketed IPv6 host has colons of its own, so it is split at the ']': "[::1]:8080" gives
    // host "[::1]" and port ":8080".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return "unclosed '[' in the host";
        host = authority.substr(0, close + 1);
        port = authority.substr(close + 1);
        if (!port.empty() && port.front() != ':') return "text after the host's ']'";
    } else if (const std::size_t portColon = authority.find(':');
               portColon != std::string_view::npos) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon);
    }
    if (host.empty() || host == "[]") return "no host";
    if (!port.empty()) {
        port.remove_prefix(1);  // the ':'
        for (const char c : port)
            if (!IsDigit(c)) return "port is not a number";
    }
    return "";
}

// Addresses are logged as given but cut short: a refused one is usually garbage or an attack.
std::string Shortened(std::string_view url) {
    constexpr std::size_t kShown = 120;
    return url.size() <= kShown ? std::string(url) : std::string(url.substr(0, kShown)) + "...";
}

// Set by the host at start-up and by tests; created on first use when nobody set one.
std::unique_ptr<SystemServices>& CurrentSlot() {
    static std::unique_ptr<SystemServices> s_current;
    return s_current;
}

}  // namespace

bool SystemServices::IsAllowedUrl(std::string_view url) {
    return RefusalReason(url).empty();
}

bool SystemServices::OpenUrl(std::string_view url) {
    const std::string reason = RefusalReason(url);
    if (!reason.empty()) {
        Log::Line("open url '", Shortened(url), "': ", reason,
                  "; only http, https and mailto addresses are opened");
        return false;
    }
    return OpenAllowedUrl(std::string(url));
}

LocalDateTime SystemServices::LocalNow() const {
    // The clock is read once, so the offset belongs to the very instant being converted, even
    // around a daylight saving change.
    const auto now = NowUtc();
    return ToLocalDateTime(now, ZoneOffsetMinutesAt(now));
}

std::string SystemServices::SystemLanguage() const {
    return SystemLanguageOfTag(GetCulture().name);
}

SystemServices& SystemServices::Current() {
    std::unique_ptr<SystemServices>& slot = CurrentSlot();
    // Filled on demand, so callers get a valid reference even before the host has installed
    // anything.
    if (!slot) slot = std::make_unique<HeadlessSystemServices>();
    return *slot;
}

void SystemServices::SetCurrent(std::unique_ptr<SystemServices> services) {
    // The assignment destroys the previous services. Null is replaced by a headless instance, so
    // the slot is filled after every call.
    CurrentSlot() = services ? std::move(services) : std::make_unique<HeadlessSystemServices>();
}

}  // namespace engine
