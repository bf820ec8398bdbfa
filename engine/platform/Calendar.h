#pragma once
// Proleptic Gregorian calendar arithmetic and 100-nanosecond ticks since 0001-01-01 00:00:00 UTC,
// the unit of .NET-style binary date-times. Pure functions, no zone database: the zone offset comes
// from SystemServices::ZoneOffsetMinutesAt.
//
//   days    DaysFromCivil, CivilFromDays              days since 1970-01-01, negative before it
//   ticks   TicksFromTimePoint, TimePointFromTicks    100 ns since 0001-01-01 00:00:00 UTC
//   local   LocalDateTime, ToLocalDateTime, ToTimePoint, WallClockTicks
#include <chrono>
#include <cstdint>

namespace engine {

/// A calendar date in the proleptic Gregorian calendar (year 0 is 1 BC).
struct CivilDate {
    int year = 1970;     ///< any year the day count can hold
    unsigned month = 1;  ///< 1..12
    unsigned day = 1;    ///< 1..31, valid for the month
};

/// Days from 1970-01-01 to the given date (negative before it). The month must be 1..12 and the
/// day 1..31; a day past the end of its month counts on into the next month (2023-02-29 is
/// 2023-03-01), as the arithmetic naturally does.
int64_t DaysFromCivil(int y, unsigned m, unsigned d);

/// The date that lies `days` days after 1970-01-01; the inverse of DaysFromCivil.
CivilDate CivilFromDays(int64_t days);

/// True for years divisible by 4 but not by 100, or divisible by 400.
bool IsLeapYear(int year);

/// Days in the month (1..12) of the year: 28..31.
unsigned DaysInMonth(int year, unsigned month);

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
/// Ticks from 0001-01-01 00:00:00 to 1970-01-01 00:00:00.
inline constexpr int64_t kUnixEpochTicks = 719'162 * kTicksPerDay;
/// The largest tick count of a valid date-time: 9999-12-31 23:59:59.9999999.
inline constexpr int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;

/// Ticks since 0001-01-01 00:00:00 UTC of a UTC instant. Sub-tick precision is floored (towards
/// the past), so an instant and the ticks read back never lie in different ticks.
int64_t TicksFromTimePoint(std::chrono::system_clock::time_point utc);

/// The UTC instant of a tick count. A system_clock time point spans only about 1678..2262 with
/// 64-bit nanoseconds; ticks outside that range are clamped to its ends.
std::chrono::system_clock::time_point TimePointFromTicks(int64_t ticks);

/// A broken-down wall-clock reading of one instant in one zone.
struct LocalDateTime {
    int year = 1970;             ///< proleptic Gregorian year
    int32_t month = 1;           ///< 1..12
    int32_t day = 1;             ///< 1..31
    int32_t hour = 0;            ///< 0..23
    int32_t minute = 0;          ///< 0..59
    int32_t second = 0;          ///< 0..59; leap seconds are not represented
    int32_t subsecondTicks = 0;  ///< 100 ns units within the second, 0..9'999'999
    int32_t offsetMinutes = 0;   ///< zone offset east of UTC in force at the instant (+60 = UTC+1)
};

/// The wall-clock reading of `utc` in a zone that is `offsetMinutes` east of UTC.
LocalDateTime ToLocalDateTime(std::chrono::system_clock::time_point utc, int32_t offsetMinutes);

/// The UTC instant of a wall-clock reading: its fields minus its offset. Fields out of range are
/// carried (minute 60 is the next hour), month 1..12 is required.
std::chrono::system_clock::time_point ToTimePoint(const LocalDateTime& local);

/// Ticks since 0001-01-01 00:00:00 of the wall-clock reading itself, the offset not applied: what
/// a .NET local or unspecified DateTime holds as its Ticks.
int64_t WallClockTicks(const LocalDateTime& local);
/// The inverse of WallClockTicks: a wall-clock tick count since 0001-01-01 broken down, with
/// `offsetMinutes` recorded. Works over the whole tick range, wider than system_clock's.
LocalDateTime LocalDateTimeFromWallClockTicks(int64_t wallTicks, int32_t offsetMinutes);

}  // namespace engine
