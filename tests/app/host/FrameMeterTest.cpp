/*
 * Checks the frame meter with made-up clock values, so no test waits or depends on real time.
 * Begin and End pairs supply the work times, and the distance from one Begin to the next supplies
 * the intervals. The tests then read both spreads, the JSON report and the recent mean, including
 * what happens once the record is full.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/host/FrameMeter.h"

using tiptoe::FrameMeter;

namespace {

/// Frames of `work` ms each, one every `period` ms, the first beginning at `start`.
void RunFrames(FrameMeter& m, double start, int frames, double period, double work) {
    for (int i = 0; i < frames; ++i) {
        m.Begin(start + i * period);
        m.End(start + i * period + work);
    }
}

}  // namespace

TEST(FrameMeterTest, KeepsOnlyFramesFromItsStartAndTheIntervalsBetweenThem) {
    FrameMeter m;
    m.RecordFrom(100.0);
    RunFrames(m, 0.0, 10, 20.0, 5.0);  // 0, 20 ... 180: the five from 100 count
    EXPECT_EQ(m.work().count, 5u);
    EXPECT_DOUBLE_EQ(m.work().median, 5.0);
    EXPECT_EQ(m.intervals().count, 4u) << "the first kept frame has no interval";
    EXPECT_DOUBLE_EQ(m.intervals().median, 20.0);

    m.RecordFrom(0.0);
    EXPECT_EQ(m.work().count, 0u) << "a restart forgets the record";
    EXPECT_EQ(m.intervals().max, 0.0);
    m.Begin(10.0);  // the run stops inside this frame
    EXPECT_EQ(m.work().count, 0u);
    m.End(12.0);
    // Were this End counted, the frame begun at 10 would give 20 ms and a second entry.
    m.End(30.0);  // nothing is open: no frame
    EXPECT_EQ(m.work().count, 1u);
    EXPECT_DOUBLE_EQ(m.work().max, 2.0);
}

TEST(FrameMeterTest, SpreadsAreNearestRanks) {
    FrameMeter m;
    // Work 1..100 ms in a shuffled order; intervals 200 ms apart.
    for (int i = 0; i < 100; ++i) {
        // 37 and 100 share no factor, so each value from 1 to 100 comes up exactly once: 1, 38,
        // 75, 12 and so on.
        const double work = static_cast<double>((i * 37) % 100 + 1);
        m.Begin(i * 200.0);
        m.End(i * 200.0 + work);
    }
    const auto w = m.work();
    EXPECT_EQ(w.count, 100u);
    // A nearest rank is a value that was recorded: the 50th of 100, not the 50.5 that averaging
    // the middle two would give.
    EXPECT_DOUBLE_EQ(w.median, 50.0);
    EXPECT_DOUBLE_EQ(w.p90, 90.0);
    EXPECT_DOUBLE_EQ(w.p99, 99.0);
    EXPECT_DOUBLE_EQ(w.max, 100.0);

    const auto json = nlohmann::json::parse(m.Json());
    EXPECT_EQ(json["frames"], 100);
    EXPECT_EQ(json["unrecorded"], 0);
    EXPECT_DOUBLE_EQ(json["work_ms"]["p90"].get<double>(), 90.0);
    EXPECT_DOUBLE_EQ(json["interval_ms"]["median"].get<double>(), 200.0);
}

TEST(FrameMeterTest, AFullRecordCountsTheRestAndStillFollowsTheRecentWork) {
    FrameMeter m;
    RunFrames(m, 0.0, static_cast<int>(FrameMeter::kCapacity), 16.0, 2.0);
    EXPECT_NEAR(m.recentWorkMs(), 2.0, 1e-6);
    // Starts where the first run ended, so the 16 ms rhythm goes on unbroken; 120 frames make
    // about 1.9 seconds.
    RunFrames(m, FrameMeter::kCapacity * 16.0, 120, 16.0, 8.0);
    EXPECT_EQ(m.work().count, FrameMeter::kCapacity);
    EXPECT_EQ(m.unrecorded(), 120u);
    EXPECT_DOUBLE_EQ(m.work().max, 2.0) << "the frames past the capacity are not kept";
    EXPECT_GT(m.recentWorkMs(), 7.0) << "a second or so of frames moves the recent mean";
    EXPECT_EQ(nlohmann::json::parse(m.Json())["unrecorded"], 120);
}
