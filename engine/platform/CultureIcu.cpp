// The parts of Culture that come from ICU's CLDR data.
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <memory>
#include <set>

#include "engine/platform/Culture.h"

namespace engine {
namespace {

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The languages ICU has data for; any well-formed tag would otherwise "work" on root data.
const std::set<std::string>& KnownLanguages() {
    // Built on the first call and kept, since walking all of ICU's locales for each lookup would
    // be wasteful. Regional variants of a language collapse into one entry.
    static const std::set<std::string> s_languages = [] {
        std::set<std::string> languages;
        int32_t count = 0;
        const icu::Locale* all = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i) languages.insert(all[i].getLanguage());
        return languages;
    }();
    return s_languages;
}

std::string IcuPattern(icu::DateFormat* format) {
    // A null format also ends here, because dynamic_cast of null is null; the empty result then
    // tells the caller to keep its default pattern.
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format);
    if (!simple) return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return Utf8(pattern);
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// Rewrites an ICU date or time pattern in the .NET form that FormatDateTime reads. Empty means
// that some field has no counterpart here, so a caller gets a complete translation or none. For
// example, "h:mm:ss a" becomes "h:mm:ss tt".
std::string PatternFromIcu(std::string_view pattern) {
    std::string out;
    auto literal = [&out](char c) {
        // Literal text is escaped one character at a time instead of being quoted, so the quoted
        // ICU text 'de' becomes \d\e and its d is not taken for a day.
        if (IsAsciiLetter(c) || c == '\\' || c == '\'' || c == '"' || c == '%') out += '\\';
        out += c;
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {  // '' is one quote
                literal('\'');
                i += 2;
                continue;
            }
            // Inside quotes a doubled quote is still one literal quote, and only a single one
            // closes the text. The loop stops on the closing quote, which the increment after it
            // steps over.
            for (++i; i < pattern.size(); ++i) {
                if (pattern[i] != '\'') {
                    literal(pattern[i]);
                } else if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                    literal('\'');
                    ++i;
                } else {
                    break;
                }
            }
            ++i;
            continue;
        }
        if (!IsAsciiLetter(c)) {
            literal(c);
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        i += run;
        switch (c) {
            case 'y':
                // The year is widened to four digits whatever the run, so "dd.MM.yy" becomes
                // "dd.MM.yyyy".
                out += "yyyy";
                break;
            case 'M':
            case 'L':
                // Three or more letters mean a month name, which FormatDateTime cannot print, so
                // the whole pattern is given up.
                if (run > 2) return {};
                out += std::string(run, 'M');
                break;
            case 'd':
            case 'h':
            case 'H':
            case 'm':
            case 's':
                out += std::string(std::min<std::size_t>(run, 2), c);
                break;
            case 'a':
                out += "tt";
                break;
            default:
                return {};
        }
    }
    return out;
}

std::optional<Culture> CultureForName(std::string_view tag) {
    std::string text(tag);
    // Environment names such as "de_DE" use underscores, while a language tag needs hyphens.
    for (char& c : text)
        if (c == '_') c = '-';
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(text, status);
    // An undetermined tag parses without error but has an empty language, so success alone is not
    // enough.
    if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0' ||
        KnownLanguages().count(locale.getLanguage()) == 0)
        return std::nullopt;

    Culture culture;
    culture.languageCode = locale.getLanguage();
    culture.name = locale.toLanguageTag<std::string>(status);
    if (U_FAILURE(status)) return std::nullopt;

    // .NET's custom formats write ASCII digits in every culture, and the calendar of the
    // dates the game shows is the Gregorian one.
    icu::Locale latin = locale;
    // The keywords go on a copy, so they affect the data read below but not the locale that named
    // the culture.
    latin.setKeywordValue("numbers", "latn", status);
    latin.setKeywordValue("calendar", "gregorian", status);
    if (U_FAILURE(status)) return std::nullopt;

    icu::DecimalFormatSymbols symbols(latin, status);
    if (U_FAILURE(status)) return std::nullopt;
    culture.decimalSeparator =
        Utf8(symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));

    std::unique_ptr<icu::DateFormat> date(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, latin));
    std::unique_ptr<icu::DateFormat> time(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, latin));
    // An empty translation leaves the pattern that Culture starts with, so an unsupported date
    // pattern does not spoil the time pattern or fail the lookup.
    if (const std::string p = PatternFromIcu(IcuPattern(date.get())); !p.empty())
        culture.shortDatePattern = p;
    if (const std::string p = PatternFromIcu(IcuPattern(time.get())); !p.empty())
        culture.longTimePattern = p;

    icu::DateFormatSymbols dateSymbols(latin, status);
    int32_t count = 0;
    const icu::UnicodeString* amPm = dateSymbols.getAmPmStrings(count);
    // Missing designators are not an error either: the culture is still returned, with its default
    // ones.
    if (U_SUCCESS(status) && amPm && count >= 2) {
        culture.amDesignator = Utf8(amPm[0]);
        culture.pmDesignator = Utf8(amPm[1]);
    }
    return culture;
}

}  // namespace engine
