#pragma once
// The agreement-moment text: the moment the user agreed to the terms, stored under
// "LatestTermsDate" as the decimal text of a 64-bit binary date-time (a leading '-' for
// negative values):
//
//   bits 0..61   ticks, 100 ns intervals since 0001-01-01 00:00:00
//   bits 62..63  kind: 0 unspecified (a wall-clock reading of no zone), 1 UTC, 2 local
//
// A local value holds the ticks of its UTC instant, not of its wall-clock reading, so it stays
// the same moment when the device changes zone; a reader turns it back into the device's wall
// clock with the zone offset in force at that instant. With bit 63 set the number is negative.
//
//   values  Pack, PackLocal, Unpack
//   text    ToText, ParseText, DefaultText, NowText, ReadText
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Calendar.h"

namespace engine {
class SystemServices;
}

/// Which clock a date-time's ticks belong to; the number is the value's bits 62..63.
enum class DateTimeKind : int32_t {
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

/// A binary date-time once decoded: a wall-clock reading and the clock it belongs to.
struct DateTimeReading {
    DateTimeKind kind = DateTimeKind::Unspecified;
    /// 100 ns since 0001-01-01 00:00:00 of the reading itself, 0..engine::kMaxTicks: the UTC
    /// clock for Utc, the device's wall clock for Local, a zone-less reading for Unspecified.
    int64_t ticks = 0;
    /// `ticks` broken down. offsetMinutes is the zone offset that was applied (Local), else 0.
    engine::LocalDateTime wallClock;
};

namespace AgreementMoment {

/// Bits 0..61 of a value: the ticks.
inline constexpr int64_t kTicksMask = (int64_t{1} << 62) - 1;

/// The value of `ticks` (0..engine::kMaxTicks) of the given kind; bits above 61 are dropped.
/// For kind Local, `ticks` are those of the UTC instant; PackLocal computes them.
int64_t Pack(int64_t ticks, DateTimeKind kind);

/// The value of the moment `utc` as a local time, kind Local.
int64_t PackLocal(std::chrono::system_clock::time_point utc);

/// Decodes a value. A local value becomes the wall clock of `clock`'s zone with the offset in
/// force at its instant (a moment from last summer reads with last summer's offset). nullopt
/// when the reading lies outside 0001-01-01 .. 9999-12-31, which no real moment does.
std::optional<DateTimeReading> Unpack(int64_t value, const engine::SystemServices& clock);

/// The decimal text of a value.
std::string ToText(int64_t value);

/// The value of a text: an optional '-' and decimal digits within 64 bits, nothing else (no
/// spaces, no '+'). nullopt otherwise.
std::optional<int64_t> ParseText(std::string_view text);

/// 2000-01-01 00:00:00 of kind unspecified, "630822816000000000": what reads as the agreement
/// moment while none is stored.
std::string DefaultText();

/// The current moment of SystemServices::Current()'s clock, kind local: what the first-run
/// flow stores when the user agrees.
std::string NowText();

/// A stored text decoded with SystemServices::Current()'s zone. For a text that is not a valid
/// value (a damaged save): one log line naming the text, and nullopt.
std::optional<DateTimeReading> ReadText(std::string_view text);

}  // namespace AgreementMoment
