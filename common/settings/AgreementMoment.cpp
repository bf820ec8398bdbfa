#include "common/settings/AgreementMoment.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/platform/SystemServices.h"

namespace AgreementMoment {
namespace {

constexpr int64_t kTicksCeiling = int64_t{1} << 62;  // one past the largest tick count of 62 bits
constexpr uint64_t kKindShift = 62;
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
    reading.wallClock = engine::LocalDateTimeFromWallClockTicks(ticks, offsetMinutes);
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
    const int64_t ticks = engine::WallClockTicks({.year = 2000, .month = 1, .day = 1});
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
