#include "engine/backends/desktop/DesktopSystemServices.h"

#include <SDL.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {
namespace {

// The C and POSIX locales say nothing about the user, so they give Culture's defaults rather
// than their own "%m/%d/%y" and 24-hour patterns.
bool IsNeutralLocale(std::string_view name) {
    return name.empty() || name == "C" || name == "POSIX" || name.substr(0, 2) == "C.";
}

// The name of the locale in force for `category` in `locale`, as the environment chose it.
std::string LocaleName(int category, const char* envCategory, locale_t locale) {
#ifdef _NL_LOCALE_NAME
    if (const char* name = nl_langinfo_l(_NL_LOCALE_NAME(category), locale)) return name;
#endif
    // The POSIX precedence when the C library cannot tell: LC_ALL, then the category, then LANG.
    for (const char* variable : {"LC_ALL", envCategory, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

}  // namespace

DesktopSystemServices::DesktopSystemServices(std::string installerName)
    : m_installerName(std::move(installerName)) {}

bool DesktopSystemServices::OpenAllowedUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Line("open url '", url, "': the system cannot open it (", SDL_GetError(), ")");
    return false;
}

void DesktopSystemServices::SetClipboard(std::string text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (SDL_SetClipboardText(text.c_str()) == 0) return;
        Log::Line("clipboard: cannot set the text (", SDL_GetError(), "); kept in the game only");
    } else if (!m_warnedNoClipboard) {
        Log::Line(
            "clipboard: no video subsystem, so no system clipboard; text is kept in the game");
        m_warnedNoClipboard = true;
    }
    m_localClipboard = std::move(text);
}

std::string DesktopSystemServices::GetClipboard() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return m_localClipboard;
    char* text = SDL_GetClipboardText();  // never null: "" on failure
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

std::chrono::system_clock::time_point DesktopSystemServices::NowUtc() const {
    return std::chrono::system_clock::now();
}

int32_t DesktopSystemServices::ZoneOffsetMinutesAt(
    std::chrono::system_clock::time_point instant) const {
    tzset();
    const std::time_t seconds = static_cast<std::time_t>(
        std::chrono::floor<std::chrono::seconds>(instant.time_since_epoch()).count());
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;  // outside the C library's range: say UTC
    return static_cast<int32_t>(local.tm_gmtoff / 60);
}

Culture DesktopSystemServices::GetCulture() const {
    // CLDR's data (through ICU) for the user's locale when ICU knows it, as in headless runs;
    // the C library's locale data otherwise.
    if (locale_t time = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0))) {
        std::string name = LocaleName(LC_TIME, "LC_TIME", time);
        freelocale(time);
        name = name.substr(0, name.find_first_of(".@"));  // "de_DE.UTF-8" -> "de_DE"
        if (!IsNeutralLocale(name))
            if (std::optional<Culture> cldr = CultureForName(name)) return *cldr;
    }
    Culture culture;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language && !IsNeutralLocale(locales[0].language))
            culture.languageCode = LowerAscii(locales[0].language);
        SDL_free(locales);
    }
    if (locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0))) {
        if (!IsNeutralLocale(LocaleName(LC_NUMERIC, "LC_NUMERIC", numeric))) {
            const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
            if (radix && *radix) culture.decimalSeparator = radix;
        }
        freelocale(numeric);
    }
    if (locale_t time = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0))) {
        if (!IsNeutralLocale(LocaleName(LC_TIME, "LC_TIME", time))) {
            const std::string date = PatternFromStrftime(nl_langinfo_l(D_FMT, time));
            const std::string clock = PatternFromStrftime(nl_langinfo_l(T_FMT, time));
            if (!date.empty()) culture.shortDatePattern = date;
            if (!clock.empty()) culture.longTimePattern = clock;
        }
        freelocale(time);
    }
    return culture;
}

std::string DesktopSystemServices::SystemLanguage() const {
    // The messages locale as POSIX ranks the variables; GNU's LANGUAGE list comes first unless
    // that locale is C. SDL reads only LANG and LANGUAGE here, so it is asked only when the
    // environment says nothing (other systems, or its preferred-locales hint).
    std::string messages;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            messages = value;
            break;
        }
    }
    if (!messages.empty() && !IsNeutralLocale(messages.substr(0, messages.find_first_of(".@")))) {
        const char* list = std::getenv("LANGUAGE");
        const std::string_view ranked = list ? list : "";
        const std::string_view first = ranked.substr(0, ranked.find(':'));
        return SystemLanguageOfTag(first.empty() ? std::string_view(messages) : first);
    }
    if (!messages.empty()) return SystemLanguageOfTag(messages);
    std::string tag;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            tag = locales[0].language;
            if (locales[0].country) tag += std::string("-") + locales[0].country;
        }
        SDL_free(locales);
    }
    return SystemLanguageOfTag(tag);
}

}  // namespace engine
