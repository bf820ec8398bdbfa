#include "common/settings/AgreementMoment.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/platform/SystemServices.h"

namespace AgreementMoment {
namespace {

constexpr int64_t kTicksCeiling = int64_t{1} << 62;  // one past the largest tick count of 62 bits
constexpr uint64_t kKindShift = 62;
// Ticks from 0001-01-01 to 1970-01-01, in days: the calendar counts days from 1970.
constexpr int64_t kUnixEpochDays = engine::kUnixEpochTicks / engine::kTicksPerDay;

// `ticks` (0..kMaxTicks) broken down into a calendar reading. Done here rather than through a
// system_clock time point, whose range (1678..2262) is narrower than the format's.
engine::LocalDateTime BreakDown(int64_t ticks, int32_t offsetMinutes) {
    const int64_t days = ticks / engine::kTicksPerDay;
    const int64_t inDay = ticks % engine::kTicksPerDay;
    const engine::CivilDate date = engine::CivilFromDays(days - kUnixEpochDays);
    const int64_t seconds = inDay / engine::kTicksPerSecond;
    engine::LocalDateTime reading;
    reading.year = date.year;
    reading.month = static_cast<int32_t>(date.month);
    reading.day = static_cast<int32_t>(date.day);
    reading.hour = static_cast<int32_t>(seconds / 3600);
    reading.minute = static_cast<int32_t>(seconds / 60 % 60);
    reading.second = static_cast<int32_t>(seconds % 60);
    reading.subsecondTicks = static_cast<int32_t>(inDay % engine::kTicksPerSecond);
    reading.offsetMinutes = offsetMinutes;
    return reading;
}

// A text as it may appear in a log line: stored text can be anything, and long.
std::string Shown(std::string_view text) {
    constexpr std::size_t kShown = 40;
    return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

}  // namespace

int64_t Pack(int64_t ticks, DateTimeKind kind) {
    const auto bits = (static_cast<uint64_t>(ticks) & static_cast<uint64_t>(kTicksMask)) |
                      (static_cast<uint64_t>(kind) << kKindShift);
    return static_cast<int64_t>(bits);
}

int64_t PackLocal(std::chrono::system_clock::time_point utc) {
    int64_t ticks = engine::TicksFromTimePoint(utc);
    // An instant before 0001-01-01 UTC (a local time just after it, east of UTC) wraps into the
    // top of the 62-bit range; Unpack undoes it.
    if (ticks < 0) ticks += kTicksCeiling;
    return Pack(ticks, DateTimeKind::Local);
}

std::optional<DateTimeReading> Unpack(int64_t value, const engine::SystemServices& clock) {
    const auto kindBits = static_cast<uint64_t>(value) >> kKindShift;
    int64_t ticks = value & kTicksMask;
    DateTimeReading reading;
    int32_t offsetMinutes = 0;
    // Kind 3 marks a local time inside a repeated daylight-saving hour; it reads as local.
    if (kindBits >= static_cast<uint64_t>(DateTimeKind::Local)) {
        reading.kind = DateTimeKind::Local;
        if (ticks > kTicksCeiling - engine::kTicksPerDay) ticks -= kTicksCeiling;
        offsetMinutes = clock.ZoneOffsetMinutesAt(engine::TimePointFromTicks(ticks));
        ticks += static_cast<int64_t>(offsetMinutes) * engine::kTicksPerMinute;
    } else {
        reading.kind = static_cast<DateTimeKind>(kindBits);
    }
    if (ticks < 0 || ticks > engine::kMaxTicks) return std::nullopt;
    reading.ticks = ticks;
    reading.wallClock = BreakDown(ticks, offsetMinutes);
    return reading;
}

std::string ToText(int64_t value) {
    return std::to_string(value);
}

std::optional<int64_t> ParseText(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::string DefaultText() {
    const int64_t ticks =
        (engine::DaysFromCivil(2000, 1, 1) + kUnixEpochDays) * engine::kTicksPerDay;
    return ToText(Pack(ticks, DateTimeKind::Unspecified));
}

std::string NowText() {
    return ToText(PackLocal(engine::SystemServices::Current().NowUtc()));
}

std::optional<DateTimeReading> ReadText(std::string_view text) {
    const std::optional<int64_t> value = ParseText(text);
    if (!value) {
        engine::Log::Line("agreement moment '", Shown(text),
                          "': expected the decimal text of a 64-bit date-time value");
        return std::nullopt;
    }
    std::optional<DateTimeReading> reading = Unpack(*value, engine::SystemServices::Current());
    if (!reading)
        engine::Log::Line("agreement moment '", Shown(text),
                          "': expected a date between 0001-01-01 and 9999-12-31");
    return reading;
}

}  // namespace AgreementMoment
