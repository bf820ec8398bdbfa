/*
 * Converts between instants, 100 ns ticks and calendar fields with integer arithmetic. Day counts
 * from 1970 link the two sides: LocalDateTimeFromWallClockTicks splits ticks into days and time of
 * day and gives the days to CivilFromDays, while WallClockTicks returns through DaysFromCivil.
 * Offsets are added to go from UTC to the wall clock and subtracted on the way back.
 */
#include "engine/platform/Calendar.h"

#include <limits>

namespace engine {
namespace {

using Clock = std::chrono::system_clock;

// Floor division: the calendar needs days and seconds that round towards the past, also before
// 1970, where C++ division would round towards zero.
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
    // For a = -1 and b = 7 the quotient is 0 with remainder -1; the signs differ, so 1 is taken
    // off and the result is -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
// For positive b the result lies in 0..b-1: FloorMod(-1, 7) is 6.
constexpr int64_t FloorMod(int64_t a, int64_t b) {
    return a - FloorDiv(a, b) * b;
}

// One tick, 100 ns, as a chrono duration.
using TickDuration = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;

}  // namespace

// The era-based algorithm: a 400-year era has exactly 146097 days, and counting years from
// March puts the leap day at the end of the year.
int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
    // January and February count as the last months of the year before.
    const int64_t year = static_cast<int64_t>(y) - (m <= 2 ? 1 : 0);
    const int64_t era = FloorDiv(year, 400);
    const int64_t yoe = year - era * 400;                                  // [0, 399]
    const int64_t mp = (static_cast<int64_t>(m) + 9) % 12;                 // March = 0
    // (153 * mp + 2) / 5 is the number of days before month mp: 31 for April (mp 1), 61 for May
    // (mp 2).
    const int64_t doy = (153 * mp + 2) / 5 + static_cast<int64_t>(d) - 1;  // [0, 365]
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;             // [0, 146096]
    // 719468 is the day count from 0000-03-01 to 1970-01-01. For 1970-01-01 era is 4 and doe
    // 135080, and 584388 + 135080 - 719468 is 0.
    return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(int64_t days) {
    const int64_t z = days + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;                                       // [0, 146096]
    // The divisions take out the leap days so that 365 divides evenly. The last one matters on day
    // 146096 only, which would otherwise land in year 400 of the era instead of 399.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
    // Inverts the month formula: doy 30 gives 0, still March, and doy 31 gives 1, April.
    const int64_t mp = (5 * doy + 2) / 153;                                     // [0, 11]
    CivilDate date;
    date.day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the following civil year, undoing the shift in
    // DaysFromCivil.
    date.year = static_cast<int>(yoe + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

unsigned DaysInMonth(int year, unsigned month) {
    static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An invalid month gives 0 and never reaches the table.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int64_t TicksFromTimePoint(Clock::time_point utc) {
    const auto sinceEpoch = utc.time_since_epoch();
    // floor, not duration_cast, so that instants before 1970 fall into the earlier tick.
    return std::chrono::floor<TickDuration>(sinceEpoch).count() + kUnixEpochTicks;
}

Clock::time_point TimePointFromTicks(int64_t ticks) {
    using Rep = Clock::duration::rep;
    // The clock's range expressed in ticks; computed through floor so that no step overflows.
    const int64_t minTicks =
        std::chrono::ceil<TickDuration>(Clock::duration(std::numeric_limits<Rep>::min())).count();
    // Both limits are rounded inwards, so casting them back to a nanosecond clock cannot overflow.
    const int64_t maxTicks =
        std::chrono::floor<TickDuration>(Clock::duration(std::numeric_limits<Rep>::max())).count();
    // Below this bound the subtraction that follows would itself overflow, so the clamp has to
    // come first.
    if (ticks < std::numeric_limits<int64_t>::min() + kUnixEpochTicks) {
        return Clock::time_point(
            std::chrono::duration_cast<Clock::duration>(TickDuration(minTicks)));
    }
    int64_t sinceEpoch = ticks - kUnixEpochTicks;
    if (sinceEpoch < minTicks) sinceEpoch = minTicks;
    if (sinceEpoch > maxTicks) sinceEpoch = maxTicks;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(TickDuration(sinceEpoch)));
}

LocalDateTime LocalDateTimeFromWallClockTicks(int64_t wallTicks, int32_t offsetMinutes) {
    const int64_t ticks = wallTicks - kUnixEpochTicks;
    // One tick before 1970 gives day -1 and the last tick of that day: 1969-12-31
    // 23:59:59.9999999.
    const int64_t days = FloorDiv(ticks, kTicksPerDay);
    const int64_t inDay = FloorMod(ticks, kTicksPerDay);
    const CivilDate date = CivilFromDays(days);
    const int64_t seconds = inDay / kTicksPerSecond;
    LocalDateTime local;
    local.year = date.year;
    local.month = static_cast<int32_t>(date.month);
    local.day = static_cast<int32_t>(date.day);
    local.hour = static_cast<int32_t>(seconds / 3600);
    local.minute = static_cast<int32_t>(seconds / 60 % 60);
    local.second = static_cast<int32_t>(seconds % 60);
    local.subsecondTicks = static_cast<int32_t>(inDay % kTicksPerSecond);
    local.offsetMinutes = offsetMinutes;
    return local;
}

LocalDateTime ToLocalDateTime(Clock::time_point utc, int32_t offsetMinutes) {
    return LocalDateTimeFromWallClockTicks(
        TicksFromTimePoint(utc) + static_cast<int64_t>(offsetMinutes) * kTicksPerMinute,
        offsetMinutes);
}

int64_t WallClockTicks(const LocalDateTime& local) {
    // The day is added in signed arithmetic after converting the first of the month, so day 0 is
    // the last day of the previous month.
    const int64_t days = DaysFromCivil(local.year, static_cast<unsigned>(local.month), 1) +
                         static_cast<int64_t>(local.day) - 1;
    const int64_t seconds = static_cast<int64_t>(local.hour) * 3600 +
                            static_cast<int64_t>(local.minute) * 60 + local.second;
    return (days * 86'400 + seconds) * kTicksPerSecond + local.subsecondTicks + kUnixEpochTicks;
}

// 01:00 at offset +60 is 00:00 UTC.
Clock::time_point ToTimePoint(const LocalDateTime& local) {
    return TimePointFromTicks(WallClockTicks(local) -
                              static_cast<int64_t>(local.offsetMinutes) * kTicksPerMinute);
}

}  // namespace engine
