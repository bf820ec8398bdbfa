// The agreement-moment text: its bits, the default read while no agreement is stored, a local
// moment read back in another zone, and damaged texts.
#include "common/settings/AgreementMoment.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/HeadlessSystemServices.h"
#include "engine/platform/ScratchDir.h"

namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using Clock = std::chrono::system_clock;

// Builds UTC instants from civil dates and uses them to check how agreement moments are packed
// into a 64-bit number, written as text and read back. A fake clock and zone rule, installed as
// the process-wide services, decide what "now" and "local" mean, so a test can store a text in one
// zone and read it in another. Each test sets its zone before it packs or reads. Damaged texts
// must give no reading and exactly one log line.
Clock::time_point Utc(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0) {
    return Clock::time_point(hours(24 * engine::DaysFromCivil(y, m, d)) + hours(h) + minutes(min) +
                             std::chrono::seconds(s));
}

// The process-wide services as a test fixes them; a default one is put back afterwards.
class AgreementMomentTest : public ::testing::Test {
protected:
    // The raw pointer is taken before the move, because `services` is empty afterwards. Through it
    // a test changes time and zone while SystemServices owns the object.
    AgreementMomentTest() {
        auto services = std::make_unique<engine::HeadlessSystemServices>();
        clock = services.get();
        engine::SystemServices::SetCurrent(std::move(services));
    }
    ~AgreementMomentTest() override { engine::SystemServices::SetCurrent(nullptr); }

    // Compares the wall clock down to the second only. Kind, offset and subsecond ticks are left
    // to the caller, which checks them where they matter.
    void ExpectReading(const DateTimeReading& r, int y, int mo, int d, int h, int mi, int s) {
        EXPECT_EQ(r.wallClock.year, y);
        EXPECT_EQ(r.wallClock.month, mo);
        EXPECT_EQ(r.wallClock.day, d);
        EXPECT_EQ(r.wallClock.hour, h);
        EXPECT_EQ(r.wallClock.minute, mi);
        EXPECT_EQ(r.wallClock.second, s);
    }

    engine::test::QuietLog log;
    engine::HeadlessSystemServices* clock = nullptr;  ///< owned by SystemServices::Current()
};

TEST_F(AgreementMomentTest, AbsentAgreementReadsAsMidnightOfTheYear2000WithNoZone) {
    // The number counts 100 ns ticks from 0001-01-01: 730,119 days × 864,000,000,000 ticks a day =
    // 630,822,816,000,000,000.
    EXPECT_EQ(AgreementMoment::DefaultText(), "630822816000000000");
    // A zone far from UTC must not move a zone-less reading.
    clock->SetZoneRule(engine::HeadlessSystemServices::FixedOffset(+540));
    const auto reading = AgreementMoment::ReadText(AgreementMoment::DefaultText());
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->kind, DateTimeKind::Unspecified);
    ExpectReading(*reading, 2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(reading->wallClock.offsetMinutes, 0);
    // Reading the default is a normal case, so unlike a damaged text it must leave no log line.
    EXPECT_EQ(log.Lines(), 0u);
}

TEST_F(AgreementMomentTest, KindSitsInTheTopTwoBitsAndTicksBelow) {
    const int64_t ticks = 630822816000000000;
    // Unspecified is kind 0, so the top two bits stay clear and the packed value equals the plain
    // ticks. That is why the default text is simply the tick count.
    EXPECT_EQ(AgreementMoment::Pack(ticks, DateTimeKind::Unspecified), ticks);
    EXPECT_EQ(AgreementMoment::Pack(ticks, DateTimeKind::Utc), ticks + (int64_t{1} << 62));
    // Bit 63 makes every local value negative.
    EXPECT_EQ(AgreementMoment::Pack(ticks, DateTimeKind::Local),
              ticks + std::numeric_limits<int64_t>::min());
    // PackLocal stores the ticks of the UTC instant, not of the local wall clock. The zone is
    // applied only when the value is read.
    EXPECT_EQ(AgreementMoment::PackLocal(Utc(2000, 1, 1)),
              AgreementMoment::Pack(ticks, DateTimeKind::Local));

    // A UTC value reads as itself whatever the device's zone.
    clock->SetZoneRule(engine::HeadlessSystemServices::FixedOffset(-300));
    const auto utc =
        AgreementMoment::Unpack(AgreementMoment::Pack(ticks, DateTimeKind::Utc), *clock);
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->kind, DateTimeKind::Utc);
    EXPECT_EQ(utc->ticks, ticks);
}

TEST_F(AgreementMomentTest, LocalMomentShowsTheSameInstantAfterTheDeviceChangesZone) {
    // The milliseconds check the part below a second: 789 ms × 10,000 ticks = 7,890,000 subsecond
    // ticks.
    const Clock::time_point agreed = Utc(2024, 3, 10, 12, 34, 56) + milliseconds(789);
    clock->SetNow(agreed);
    clock->SetZoneRule(engine::HeadlessSystemServices::FixedOffset(+540));  // Tokyo
    const std::string text = AgreementMoment::NowText();
    EXPECT_EQ(text.front(), '-') << "a local value is negative as a signed number";

    const auto inTokyo = AgreementMoment::ReadText(text);
    ASSERT_TRUE(inTokyo);
    EXPECT_EQ(inTokyo->kind, DateTimeKind::Local);
    // 12:34:56 UTC plus 540 minutes is 21:34:56. Under the -300 rule further down, the same text
    // gives 07:34:56.
    ExpectReading(*inTokyo, 2024, 3, 10, 21, 34, 56);
    EXPECT_EQ(inTokyo->wallClock.subsecondTicks, 7'890'000);

    clock->SetZoneRule(engine::HeadlessSystemServices::FixedOffset(-300));  // New York, winter
    const auto inNewYork = AgreementMoment::ReadText(text);
    ASSERT_TRUE(inNewYork);
    ExpectReading(*inNewYork, 2024, 3, 10, 7, 34, 56);
    EXPECT_EQ(inNewYork->wallClock.offsetMinutes, -300);
    // Converting back takes each reading's own offset off again, so 21:34:56 at +540 and 07:34:56
    // at -300 meet at 12:34:56 UTC.
    EXPECT_EQ(engine::ToTimePoint(inNewYork->wallClock), engine::ToTimePoint(inTokyo->wallClock));
    EXPECT_EQ(engine::ToTimePoint(inNewYork->wallClock), agreed);
}

TEST_F(AgreementMomentTest, LocalMomentReadsWithTheOffsetInForceWhenItWasTaken) {
    // Central European time: +60 in winter, +120 from 2024-03-31 01:00 UTC.
    const Clock::time_point summerStarts = Utc(2024, 3, 31, 1);
    clock->SetZoneRule(
        [summerStarts](Clock::time_point at) { return at < summerStarts ? 60 : 120; });
    // The zone rule must be asked about the stored instant, not about now. 12:00 UTC in January is
    // 13:00 at +60; the July offset of +120 would wrongly show 14:00.
    clock->SetNow(Utc(2024, 1, 15, 12));
    const std::string winterText = AgreementMoment::NowText();
    clock->SetNow(Utc(2024, 7, 1, 12));  // read in summer

    const auto reading = AgreementMoment::ReadText(winterText);
    ASSERT_TRUE(reading);
    ExpectReading(*reading, 2024, 1, 15, 13, 0, 0);
    EXPECT_EQ(reading->wallClock.offsetMinutes, 60);
}

TEST_F(AgreementMomentTest, LocalTimeJustAfterYearOneWrapsBelowZeroAndBack) {
    // 0001-01-01 08:00 in Tokyo is 23:00 UTC on the day before year 1: stored wrapped into the
    // top of the 62-bit tick range.
    clock->SetZoneRule(engine::HeadlessSystemServices::FixedOffset(+540));
    // One hour before tick 0 is -3600 s, which as a 62-bit number is 2^62 - 36,000,000,000. Unpack
    // has to take it as negative before adding the zone: -1 h + 9 h = 08:00 on the first day of
    // year 1.
    const int64_t wrapped = (int64_t{1} << 62) - 3600 * engine::kTicksPerSecond;
    const auto reading =
        AgreementMoment::Unpack(AgreementMoment::Pack(wrapped, DateTimeKind::Local), *clock);
    ASSERT_TRUE(reading);
    ExpectReading(*reading, 1, 1, 1, 8, 0, 0);
}

TEST_F(AgreementMomentTest, DamagedTextsAreRefusedWithOneLineEach) {
    clock->SetZoneRule(engine::HeadlessSystemServices::FixedOffset(+540));
    // One tick past the last valid one still fits in the 62 tick bits, so the number parses and
    // only the range check can refuse it.
    const std::string beyondYear9999 =
        AgreementMoment::ToText(AgreementMoment::Pack(engine::kMaxTicks + 1, DateTimeKind::Utc));
    // The last tick of 9999 in UTC is already in year 10000 on a Tokyo wall clock.
    const std::string localPastYear9999 =
        AgreementMoment::ToText(AgreementMoment::Pack(engine::kMaxTicks, DateTimeKind::Local));
    // The texts cover empty input, stray characters and spaces, signs and notations the format
    // does not allow, a number too big for 64 bits, and values outside the calendar. The length 4
    // keeps the NUL and the digit behind it; without it the string would end at "12", a plain
    // number. The literal is split so that "\0" and "3" are not read as one octal escape.
    const std::string cases[] = {
        "",
        "abc",
        "12 ",
        " 12",
        "+5",
        "1e5",
        "0x10",
        "--1",
        "99999999999999999999",
        beyondYear9999,
        localPastYear9999,
        std::string("12\0"
                    "3",
                    4),
        std::string(500, '7'),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Cleared on every round, so the counts and the front line below belong to this text
        // alone.
        engine::Log::ClearTail();
        EXPECT_FALSE(AgreementMoment::ReadText(text));
        // This is an ASSERT because the size check below reads the first line of the tail, which
        // has to exist.
        ASSERT_EQ(log.Lines(), 1u);
        EXPECT_EQ(engine::Log::Count("agreement moment '"), 1u);
        EXPECT_LT(engine::Log::Tail().front().size(), 160u) << "a damaged text is shown shortened";
    }
}

}  // namespace
