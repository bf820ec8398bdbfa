// Proleptic Gregorian arithmetic and .NET-style ticks.
#include "engine/platform/Calendar.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Clock = std::chrono::system_clock;

// Checks calendar arithmetic by converting between day numbers, civil dates, ticks, clock time
// points and local date-times, often there and back. Day numbers count from 1970-01-01 while ticks
// count from the start of year 1, so kUnixEpochTicks is the shift between the two scales. Known
// values pin down each scale, since a round trip alone would miss an error made equally in both
// directions. Moments before 1970 get their own cases because negative counts must round down, not
// towards zero.
TEST(Calendar, DaysFromCivilMatchesKnownDates) {
    // Year 0 exists and is a leap year: from -1-12-31 to 0-03-01 is 1 + 31 + 29 = 61 days, and
    // -719529 + 61 = -719468.
    const struct {
        int y;
        unsigned m, d;
        int64_t days;
    } table[] = {
        {1970, 1, 1, 0},         {1969, 12, 31, -1},   {2000, 1, 1, 10957},   {2000, 2, 29, 11016},
        {2000, 3, 1, 11017},     {1900, 3, 1, -25508}, {2024, 3, 31, 19813},  {1, 1, 1, -719162},
        {9999, 12, 31, 2932896}, {0, 3, 1, -719468},   {-1, 12, 31, -719529}, {2100, 3, 1, 47541},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.y) + "-" + std::to_string(row.m) + "-" +
                     std::to_string(row.d));
        EXPECT_EQ(DaysFromCivil(row.y, row.m, row.d), row.days);
        const CivilDate back = CivilFromDays(row.days);
        EXPECT_EQ(back.year, row.y);
        EXPECT_EQ(back.month, row.m);
        EXPECT_EQ(back.day, row.d);
    }
}

TEST(Calendar, EveryDayOfFiveCenturiesRoundTripsAndFollowsTheDayBefore) {
    // 1600-01-01 to 2100-12-31 spans leap centuries (1600, 2000) and common ones (1700, 1900).
    int64_t days = DaysFromCivil(1600, 1, 1);
    // Starting from the day before the range gives the first pass a predecessor to compare with.
    CivilDate previous = CivilFromDays(days - 1);
    EXPECT_EQ(previous.year, 1599);
    for (; days <= DaysFromCivil(2100, 12, 31); ++days) {
        const CivilDate date = CivilFromDays(days);
        ASSERT_EQ(DaysFromCivil(date.year, date.month, date.day), days);
        // Each date must be the direct successor of the last, which catches skipped or repeated
        // dates. After 1900-02-28 only 1900-03-01 passes, because DaysInMonth gives 28 there;
        // after 2000-02-28 only the 29th does.
        const bool nextDay = date.year == previous.year && date.month == previous.month &&
                             date.day == previous.day + 1;
        const bool nextMonth =
            date.day == 1 && previous.day == DaysInMonth(previous.year, previous.month) &&
            ((date.month == previous.month + 1 && date.year == previous.year) ||
             (date.month == 1 && previous.month == 12 && date.year == previous.year + 1));
        // ASSERT stops at the first bad day; otherwise one error could print a failure for each of
        // the many days after it.
        ASSERT_TRUE(nextDay || nextMonth) << date.year << "-" << date.month << "-" << date.day;
        previous = date;
    }
}

TEST(Calendar, LeapYearsFollowTheGregorianRule) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2024, 2), 29u);
    EXPECT_EQ(DaysInMonth(2100, 2), 28u);
    EXPECT_EQ(DaysInMonth(2023, 4), 30u);
    // A month outside the year gives 0 days; it does not wrap to January or clamp to December.
    EXPECT_EQ(DaysInMonth(2023, 13), 0u);
}

TEST(Calendar, TicksCountHundredNanosecondsFromYearOne) {
    // A day holds 864,000,000,000 ticks, and 1970-01-01 lies 719162 days after 0001-01-01; their
    // product is this value.
    EXPECT_EQ(kUnixEpochTicks, 621355968000000000);
    // This is the last tick of 9999-12-31: 3652059 whole days of ticks, less one.
    EXPECT_EQ(kMaxTicks, 3155378975999999999);
    EXPECT_EQ(TicksFromTimePoint(Clock::time_point{}), kUnixEpochTicks);
    // 2000-01-01 00:00:00, the default agreement moment.
    const Clock::time_point y2k(std::chrono::hours(24 * DaysFromCivil(2000, 1, 1)));
    EXPECT_EQ(TicksFromTimePoint(y2k), 630822816000000000);
    EXPECT_EQ(TimePointFromTicks(630822816000000000), y2k);
    // Sub-tick precision floors towards the past, also before 1970.
    EXPECT_EQ(TicksFromTimePoint(y2k + std::chrono::nanoseconds(199)), 630822816000000001);
    // One nanosecond before the epoch is -0.01 ticks. Flooring gives -1, where truncation would
    // give the epoch itself.
    EXPECT_EQ(TicksFromTimePoint(Clock::time_point{} - std::chrono::nanoseconds(1)),
              kUnixEpochTicks - 1);
}

TEST(Calendar, TicksOutsideTheClockRangeAreClamped) {
    // A system_clock with 64-bit nanoseconds reaches only about 292 years either side of 1970, so
    // year 1 and year 9999 both fall outside it. The slack of 100 ns is one tick, as the clock's
    // limits need not fall on a tick boundary.
    EXPECT_LE(TimePointFromTicks(0) - Clock::time_point::min(), std::chrono::nanoseconds(100));
    EXPECT_LE(Clock::time_point::max() - TimePointFromTicks(kMaxTicks),
              std::chrono::nanoseconds(100));
    // The extreme inputs must stay at their own end of the range; an overflow that wrapped would
    // put them on the wrong side.
    EXPECT_LE(TimePointFromTicks(INT64_MIN), TimePointFromTicks(0));
    EXPECT_GE(TimePointFromTicks(INT64_MAX), TimePointFromTicks(kMaxTicks));
}

TEST(Calendar, LocalDateTimeAppliesTheOffsetAcrossDayAndYearBoundaries) {
    // 2023-12-31 23:30 UTC is already 2024-01-01 08:30 in Japan and still 2023 in New York.
    const Clock::time_point instant =
        Clock::time_point(std::chrono::hours(24 * DaysFromCivil(2023, 12, 31))) +
        std::chrono::hours(23) + std::chrono::minutes(30) + std::chrono::milliseconds(250);
    // Offsets are minutes east of UTC: 540 is nine hours, so 23:30 becomes 32:30, which carries
    // into 08:30 of the next day, month and year.
    const LocalDateTime tokyo = ToLocalDateTime(instant, 540);
    EXPECT_EQ(tokyo.year, 2024);
    EXPECT_EQ(tokyo.month, 1);
    EXPECT_EQ(tokyo.day, 1);
    EXPECT_EQ(tokyo.hour, 8);
    EXPECT_EQ(tokyo.minute, 30);
    EXPECT_EQ(tokyo.second, 0);
    // The 250 ms survive as 250 × 10,000 ticks.
    EXPECT_EQ(tokyo.subsecondTicks, 2'500'000);
    const LocalDateTime newYork = ToLocalDateTime(instant, -300);
    EXPECT_EQ(newYork.day, 31);
    EXPECT_EQ(newYork.hour, 18);
    // Both local values lead back to the same instant, so each must carry its offset along with
    // its wall-clock fields.
    EXPECT_EQ(ToTimePoint(tokyo), instant);
    EXPECT_EQ(ToTimePoint(newYork), instant);
    // The wall-clock ticks differ from the UTC ticks by exactly the offset.
    EXPECT_EQ(WallClockTicks(tokyo) - TicksFromTimePoint(instant), 540 * kTicksPerMinute);
    EXPECT_EQ(WallClockTicks(newYork) - TicksFromTimePoint(instant), -300 * kTicksPerMinute);
}

TEST(Calendar, LocalDateTimeBeforeNineteenSeventyIsFlooredNotTruncated) {
    // Truncating -1 ms would leave day 0 with a negative remainder. Flooring borrows a whole day,
    // giving 23:59:59 with 999 ms, or 9,990,000 ticks.
    const Clock::time_point instant = Clock::time_point{} - std::chrono::milliseconds(1);
    const LocalDateTime local = ToLocalDateTime(instant, 0);
    EXPECT_EQ(local.year, 1969);
    EXPECT_EQ(local.month, 12);
    EXPECT_EQ(local.day, 31);
    EXPECT_EQ(local.hour, 23);
    EXPECT_EQ(local.minute, 59);
    EXPECT_EQ(local.second, 59);
    EXPECT_EQ(local.subsecondTicks, 9'990'000);
    EXPECT_EQ(ToTimePoint(local), instant);
}

}  // namespace
}  // namespace engine
