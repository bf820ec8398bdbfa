/*
 * Turns numbers and wall-clock readings into text from .NET-style patterns, with separators and
 * designators taken from a Culture. Numbers go through an ICU DecimalFormat that is built on first
 * use and kept in a static map; dates are walked character by character here, without ICU. The
 * short-date, long-time and general forms only pick a pattern from the culture and hand it to the
 * same date walker. The formatter map has no lock, so calls that format numbers must not overlap.
 */
#include "engine/platform/CultureFormat.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>

#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Formatters are costly to build and a label formats every frame, so each (culture, separator,
// pattern) keeps its own; a failed one is kept as null so it is reported once.
std::shared_ptr<icu::DecimalFormat> NumberFormatter(std::string_view pattern,
                                                    const Culture& culture) {
    static std::map<std::string, std::shared_ptr<icu::DecimalFormat>> s_formatters;
    // The separator is part of the key because it comes from the culture rather than from ICU's
    // locale, so two cultures with one name can still need different formatters. The control
    // character keeps neighbouring parts from running together.
    std::string key = culture.name + '\x1f' + culture.decimalSeparator + '\x1f';
    key.append(pattern);
    if (auto it = s_formatters.find(key); it != s_formatters.end()) return it->second;
    // Clearing drops only the map's share of each formatter; a caller that still holds the
    // shared_ptr keeps its own alive.
    if (s_formatters.size() >= 64) s_formatters.clear();  // patterns come from code: few

    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(culture.name, status);
    if (U_FAILURE(status) || locale.isBogus()) {
        // ICU calls return at once when handed a failed status, so without this reset the steps
        // below would do nothing. The root locale then supplies the other symbols, and the
        // culture's own decimal separator is still set over them.
        status = U_ZERO_ERROR;
        locale = icu::Locale::getRoot();
    }
    // Forces ASCII digits for locales that would otherwise use another digit set.
    locale.setKeywordValue("numbers", "latn", status);
    auto symbols = std::make_unique<icu::DecimalFormatSymbols>(locale, status);
    std::shared_ptr<icu::DecimalFormat> format;
    if (U_SUCCESS(status)) {
        symbols->setSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol,
                           icu::UnicodeString::fromUTF8(culture.decimalSeparator));
        UParseError where{};
        // The DecimalFormat takes ownership of the symbols, hence the release().
        format = std::make_shared<icu::DecimalFormat>(
            icu::UnicodeString::fromUTF8(
                icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
            symbols.release(), where, status);
        if (U_FAILURE(status)) format.reset();
    }
    if (format) {
        // ICU's default is half-even, which would print 2.5 in the pattern "0" as 2; this mode
        // gives 3, and -3 for -2.5.
        format->setRoundingMode(icu::DecimalFormat::kRoundHalfUp);  // half away from zero
    } else {
        Log::Line("number format '", pattern, "' for culture ", culture.name,
                  ": not a usable pattern (", u_errorName(status), "); the number is not shown");
    }
    s_formatters.emplace(std::move(key), format);
    return format;
}

void Digits(std::string& out, int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // The sign goes before the padding and does not count towards the width: -5 at width 2 gives
    // "-05".
    if (value < 0) out += '-';
    if (static_cast<int>(digits.size()) < width)
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern, const Culture& culture) {
    const std::shared_ptr<icu::DecimalFormat> format = NumberFormatter(pattern, culture);
    // Tested before NaN and infinity, so an unusable pattern gives empty text for those values
    // too.
    if (!format) return {};
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "∞" : "-∞";
    icu::UnicodeString text;
    format->format(value, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string FormatDateTime(const LocalDateTime& local, std::string_view pattern,
                           const Culture& culture) {
    std::string out;
    // The loop header does not advance i; each branch must move it past everything it consumed.
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\\') {
            // A backslash at the very end has nothing to escape and prints nothing.
            if (i + 1 < pattern.size()) out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (c == '\'' || c == '"') {
            const std::size_t close = pattern.find(c, i + 1);
            // A quote that is never closed runs to the end of the pattern, and i then lands one
            // past the end, which stops the loop.
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        const int width = run >= 2 ? 2 : 1;
        // Hours 0 and 12 both read as 12 on a 12-hour clock; 13 gives 1.
        const int hour12 = local.hour % 12 == 0 ? 12 : local.hour % 12;
        switch (c) {
            case 'd':
                Digits(out, local.day, width);
                break;
            case 'M':
                Digits(out, local.month, width);
                break;
            case 'y':
                // One or two letters print the year within its century, so 2005 gives "5" for y
                // and "05" for yy. Adding 100 before the second remainder keeps a negative year in
                // 0 to 99. Longer runs print the whole year, zero-padded to the length of the run.
                if (run <= 2)
                    Digits(out, ((local.year % 100) + 100) % 100, width);
                else
                    Digits(out, local.year, static_cast<int>(run));
                break;
            case 'h':
                Digits(out, hour12, width);
                break;
            case 'H':
                Digits(out, local.hour, width);
                break;
            case 'm':
                Digits(out, local.minute, width);
                break;
            case 's':
                Digits(out, local.second, width);
                break;
            case 't': {
                const std::string& designator =
                    local.hour < 12 ? culture.amDesignator : culture.pmDesignator;
                if (run >= 2) {
                    out += designator;
                } else if (!designator.empty()) {
                    // The first character, which may be several bytes of UTF-8.
                    std::size_t n = 1;
                    while (n < designator.size() && (designator[n] & 0xC0) == 0x80) ++n;
                    out.append(designator, 0, n);
                }
                break;
            }
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

std::string FormatShortDate(const LocalDateTime& local, const Culture& culture) {
    return FormatDateTime(local, culture.shortDatePattern, culture);
}

std::string FormatLongTime(const LocalDateTime& local, const Culture& culture) {
    return FormatDateTime(local, culture.longTimePattern, culture);
}

std::string FormatGeneralDateTime(const LocalDateTime& local, const Culture& culture) {
    return FormatShortDate(local, culture) + " " + FormatLongTime(local, culture);
}

}  // namespace engine
