#pragma once
// Numbers and dates written the way a culture writes them.
//
//   numbers   FormatNumber("00.00", 30, de-DE) = "30,00"   (ICU's decimal formatter)
//   dates     FormatDateTime(local, "dd.MM.yyyy", culture), FormatShortDate, FormatLongTime,
//             FormatGeneralDateTime (short date, a space, long time: .NET's "G")
//
// Patterns are .NET custom format strings. Numbers: '0' a digit always shown, '#' a digit shown
// when significant, '.' the culture's decimal separator, ',' its grouping separator; rounding is
// half away from zero, as .NET rounds. Dates: see Culture.h. Main thread only.
#include <string>
#include <string_view>

#include "engine/platform/Calendar.h"
#include "engine/platform/Culture.h"

namespace engine {

/// `value` in `pattern` with the culture's separators and ASCII digits: "00.00" of 7.5 is
/// "07.50" in English and "07,50" in German. NaN and infinities come out as "NaN", "∞", "-∞".
/// An unusable pattern gives "" after one log line naming it.
std::string FormatNumber(double value, std::string_view pattern, const Culture& culture);

/// The wall-clock reading in a .NET date and time pattern: d dd M MM y yy yyyy h hh H HH m mm
/// s ss t tt; "\\x" and quoted text are literal, '/' and ':' and anything else are copied. Longer
/// runs than listed (day and month names) print as their two-digit forms.
std::string FormatDateTime(const LocalDateTime& local, std::string_view pattern,
                           const Culture& culture);
std::string FormatShortDate(const LocalDateTime& local, const Culture& culture);
std::string FormatLongTime(const LocalDateTime& local, const Culture& culture);
/// Short date, one space, long time.
std::string FormatGeneralDateTime(const LocalDateTime& local, const Culture& culture);

}  // namespace engine
