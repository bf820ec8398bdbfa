#pragma once
// The user's culture as the game formats numbers and dates with it. Patterns use .NET custom
// format letters (d, M, yyyy, h, H, mm, ss, tt; '/' and ':' are the date and time separators;
// a backslash quotes the next character), so text can be formatted the way the content expects.
// CultureForName fills one from ICU's copy of the CLDR data; CultureFormat.h formats with it.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Defaults are those of English (United States), used whenever the platform says nothing.
struct Culture {
    std::string decimalSeparator = ".";          ///< between integer and fraction digits
    std::string shortDatePattern = "M/d/yyyy";   ///< a numeric date
    std::string longTimePattern = "h:mm:ss tt";  ///< a time of day with seconds
    std::string languageCode = "en";             ///< ISO 639 code, lower case ("en", "ja", "pt")
    std::string name = "en-US";                  ///< BCP 47 tag: the locale numbers format in
    std::string amDesignator = "AM";             ///< "tt" before noon
    std::string pmDesignator = "PM";             ///< "tt" from noon
};

/// The culture of a BCP 47 tag ("de-DE", "ja-JP", "pt-BR"; "de_DE" is accepted too) from CLDR:
/// the decimal separator of its Latin digits, its short date (always with a four-digit year, as
/// .NET's are) and its long time (with seconds, no zone) in the Gregorian calendar, and its
/// AM/PM designators. Empty for a malformed tag or a language ICU has no data for.
std::optional<Culture> CultureForName(std::string_view tag);

/// Converts an ICU (CLDR) date or time pattern to a .NET one: "dd.MM.yy" gives "dd.MM.yyyy",
/// "h:mm:ss a" gives "h:mm:ss tt"; quoted text is kept literally. Returns an empty string for a
/// field with no numeric .NET equivalent (month or day names, eras, zones).
std::string PatternFromIcu(std::string_view pattern);

/// Converts a C library strftime format (the locale's D_FMT or T_FMT) to a .NET pattern:
/// "%m/%d/%Y" gives "MM/dd/yyyy", "%H:%M:%S" gives "HH:mm:ss". Letters outside conversions are
/// quoted. Returns an empty string for a conversion with no numeric equivalent (%b, %A, %Z…).
std::string PatternFromStrftime(std::string_view format);

}  // namespace engine
