/*
 * Answers system requests by calling small JavaScript functions in the page and converting their
 * results to C++ types. Outgoing strings are read during the call, while the language tag comes
 * back as heap memory that the C++ side frees. Clipboard text is also kept in a member, because
 * the browser's own write finishes later and may be refused.
 */
#include "engine/backends/web/BrowserSystemServices.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine::web {
namespace {

// clang-format off
EM_JS(int, tiptoe_open_url, (const char* url), {
    // noopener: the new tab gets no handle on this one (window.open then returns null).
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
});
EM_JS(void, tiptoe_write_clipboard, (const char* text), {
    const value = UTF8ToString(text);
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
        console.log('tiptoe: this browser has no clipboard the page may write');
        return;
    }
    navigator.clipboard.writeText(value).catch((why) => {
        console.log('tiptoe: the browser refused the clipboard (' + why + ')');
    });
});
// getTimezoneOffset is UTC minus local time, hence the sign flip: at UTC+2 it gives -120 and this
// returns 120. The offset is the one in force at that instant, daylight saving included.
EM_JS(int, tiptoe_zone_offset_minutes, (double ms), {
    return -new Date(ms).getTimezoneOffset();
});
EM_JS(char*, tiptoe_language, (), {
    const tag = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    return stringToNewUTF8(tag);
});
EM_JS(int, tiptoe_touch_is_primary, (), {
    return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
});
// clang-format on

}  // namespace

void BrowserSystemServices::SetClipboard(std::string text) {
    tiptoe_write_clipboard(text.c_str());
    m_clipboard = std::move(text);
}

std::chrono::system_clock::time_point BrowserSystemServices::NowUtc() const {
    return std::chrono::system_clock::now();
}

int32_t BrowserSystemServices::ZoneOffsetMinutesAt(
    std::chrono::system_clock::time_point instant) const {
    // Milliseconds since 1970 overflow a 32-bit int; a double holds them exactly up to 2^53.
    const double ms = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count());
    return tiptoe_zone_offset_minutes(ms);
}

Culture BrowserSystemServices::GetCulture() const {
    char* raw = tiptoe_language();
    const std::string tag = raw ? raw : "en";
    std::free(raw);
    if (std::optional<Culture> cldr = CultureForName(tag)) return *cldr;
    Culture culture;
    // When CultureForName has no match, only the language is kept: "DE-at" gives "DE", lowered to
    // "de" below. A tag without a separator is taken whole.
    const std::string language = tag.substr(0, tag.find_first_of("-_"));
    if (!language.empty()) {
        culture.languageCode = language;
        for (char& c : culture.languageCode)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return culture;
}

bool BrowserSystemServices::TouchIsPrimary() const {
    return tiptoe_touch_is_primary() != 0;
}

bool BrowserSystemServices::OpenAllowedUrl(const std::string& url) {
    return tiptoe_open_url(url.c_str()) != 0;
}

}  // namespace engine::web
