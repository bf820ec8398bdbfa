#pragma once
// The user's culture as the game formats numbers and dates with it. Patterns use .NET custom
// format letters (d, M, yyyy, h, H, mm, ss, tt; '/' and ':' are the date and time separators;
// a backslash quotes the next character), so text can be formatted the way the content expects.
#include <string>
#include <string_view>

namespace engine {

/// Defaults are those of English (United States), used whenever the platform says nothing.
struct Culture {
    std::string decimalSeparator = ".";          ///< between integer and fraction digits
    std::string shortDatePattern = "M/d/yyyy";   ///< a numeric date
    std::string longTimePattern = "h:mm:ss tt";  ///< a time of day with seconds
    std::string languageCode = "en";             ///< ISO 639 code, lower case ("en", "ja", "pt")
};

/// Converts a C library strftime format (the locale's D_FMT or T_FMT) to a .NET pattern:
/// "%m/%d/%Y" gives "MM/dd/yyyy", "%H:%M:%S" gives "HH:mm:ss". Letters outside conversions are
/// quoted. Returns an empty string for a conversion with no numeric equivalent (%b, %A, %Z…).
std::string PatternFromStrftime(std::string_view format);

}  // namespace engine
