// Cultures from CLDR data, and numbers and dates formatted with them.
#include "engine/platform/CultureFormat.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Looks up cultures by tag and checks the numbers, dates and times formatted with them, and how
// ICU date patterns are rewritten in .NET's notation. Most tests walk a table of inputs and
// expected text, with a trace naming the row that fails. Named serves them as the lookup: an
// unknown tag is recorded as a failure, and an empty Culture takes its place so that the remaining
// rows still run. Refused input shows up as an empty optional or as empty text, not as an
// exception.
Culture Named(const char* tag) {
    std::optional<Culture> culture = CultureForName(tag);
    EXPECT_TRUE(culture) << tag;
    return culture.value_or(Culture{});
}

TEST(CultureFormat, NumberPatternsUseTheCulturesSeparators) {
    // "00.00" sets a minimum of two integer digits and exactly two decimals: 7.5 gains a zero,
    // 144.456 keeps all three integer digits, and 59.999 carries over to 60. The values 0.125 and
    // 2.5 are exact in binary, so they are true ties and really test the rounding rule.
    const struct {
        const char* culture;
        const char* pattern;
        double value;
        const char* text;
    } table[] = {
        {"en-US", "00.00", 30.0, "30.00"},
        {"de-DE", "00.00", 30.0, "30,00"},
        {"en-US", "00.00", 7.5, "07.50"},
        {"de-DE", "00.00", 7.5, "07,50"},
        {"en-US", "00.00", 144.456, "144.46"},
        {"en-US", "00.00", 0.125, "00.13"},  // half away from zero, not to even
        {"en-US", "00.00", -2.5, "-02.50"},
        {"fr-FR", "00.00", 59.999, "60,00"},
        {"ja-JP", "00.00", 60.0, "60.00"},
        {"ar-SA", "00.00", 30.0, "30.00"},  // ASCII digits, as .NET's custom formats write
        {"de-DE", "#,##0.0", 1234.56, "1.234,6"},
        {"en-US", "#,##0.0", 1234.56, "1,234.6"},
        {"en-US", "0", 2.5, "3"},
        {"en-US", "00.00", std::nan(""), "NaN"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.culture) + " " + row.pattern);
        EXPECT_EQ(FormatNumber(row.value, row.pattern, Named(row.culture)), row.text);
    }
    // The separator a culture carries wins over its locale's (a platform may set it alone).
    Culture custom = Named("en-US");
    custom.decimalSeparator = ",";
    EXPECT_EQ(FormatNumber(30.0, "00.00", custom), "30,00");
}

TEST(CultureFormat, AnUnusablePatternIsOneLineAndNoText) {
    // Clearing the log first keeps lines from earlier tests out of the count below.
    Log::ClearTail();
    EXPECT_EQ(FormatNumber(1.0, "0.0;0.0;0.0;0.0", Culture{}), "");
    EXPECT_EQ(FormatNumber(2.0, "0.0;0.0;0.0;0.0", Culture{}), "");
    // Both calls return no text, but the second one with the same pattern adds no further line, so
    // a value formatted every frame would not flood the log.
    EXPECT_EQ(Log::Count("number format '0.0;0.0;0.0;0.0'"), 1u);
}

TEST(CultureFormat, CulturesCarryTheirShortDateAndLongTime) {
    // The single-digit month, day and hour show who pads with zeros: German does throughout, US
    // English in neither date nor hour, Japanese only in the date. The evening hour of 21
    // separates 12-hour from 24-hour clocks.
    const LocalDateTime morning{2026, 2, 8, 9, 5, 7, 0, 60};
    const LocalDateTime evening{2026, 12, 24, 21, 30, 0, 0, 60};
    const struct {
        const char* culture;
        const char* date;
        const char* time;
        const char* eveningTime;
    } table[] = {
        {"en-US", "2/8/2026", "9:05:07\u202FAM", "9:30:00\u202FPM"},  // CLDR's narrow space
        {"de-DE", "08.02.2026", "09:05:07", "21:30:00"},
        {"ja-JP", "2026/02/08", "9:05:07", "21:30:00"},
        {"fr-FR", "08/02/2026", "09:05:07", "21:30:00"},
        {"ko-KR", "2026. 2. 8.", "오전 9:05:07", "오후 9:30:00"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.culture);
        const Culture culture = Named(row.culture);
        EXPECT_EQ(FormatShortDate(morning, culture), row.date);
        EXPECT_EQ(FormatLongTime(morning, culture), row.time);
        EXPECT_EQ(FormatLongTime(evening, culture), row.eveningTime);
    }
    EXPECT_EQ(FormatGeneralDateTime(morning, Named("de-DE")), "08.02.2026 09:05:07");
    // An underscore is accepted in the tag, but the culture's name comes back with a hyphen.
    EXPECT_EQ(Named("de_DE").name, "de-DE");
    EXPECT_EQ(Named("de-DE").decimalSeparator, ",");
    EXPECT_EQ(Named("ja-JP").languageCode, "ja");
}

TEST(CultureFormat, UnknownOrMalformedCulturesAreRefused) {
    // "zz-ZZ" has the right shape but names no known culture; it must be refused like the
    // malformed tags, not answered with a fallback locale.
    for (const char* tag : {"", "zz-ZZ", "not a tag", "x", "12-34"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(CultureForName(tag));
    }
}

TEST(CultureFormat, IcuPatternsBecomeNetPatterns) {
    // Short years widen to four digits, "a" becomes "tt", and quoted text turns into backslash
    // escapes, with a doubled quote standing for one quote mark. A field without a numeric form,
    // such as MMM, EEEE or z, empties the whole result, so no half-converted pattern gets out.
    const struct {
        const char* icu;
        const char* net;
    } table[] = {
        {"M/d/yy", "M/d/yyyy"},      {"dd.MM.yy", "dd.MM.yyyy"},
        {"y/MM/dd", "yyyy/MM/dd"},   {"h:mm:ss a", "h:mm:ss tt"},
        {"HH:mm:ss", "HH:mm:ss"},    {"H 'h' mm", "H \\h mm"},
        {"HH'h'mm''", "HH\\hmm\\'"}, {"d MMM y", ""},
        {"h:mm:ss a z", ""},         {"EEEE d/M/y", ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.icu);
        EXPECT_EQ(PatternFromIcu(row.icu), row.net);
    }
}

TEST(CultureFormat, DatePatternsCoverEveryNumericField) {
    const LocalDateTime t{2007, 3, 4, 0, 6, 9, 0, 0};
    Culture culture;
    EXPECT_EQ(FormatDateTime(t, "yyyy-MM-dd HH:mm:ss", culture), "2007-03-04 00:06:09");
    // Hour 0 reads as 12 on the 12-hour clock, padded or not. A single "y" drops the leading zero
    // of 07, and a single "t" keeps just the first letter of AM.
    EXPECT_EQ(FormatDateTime(t, "y yy d M h hh t tt", culture), "7 07 4 3 12 12 A AM");
    // A backslash protects one character and either kind of quote protects a run, so only the last
    // H is read as the hour.
    EXPECT_EQ(FormatDateTime(t, "\\d 'at' \"H\" H", culture), "d at H 0");
}

}  // namespace
}  // namespace engine
