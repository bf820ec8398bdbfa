#include <gtest/gtest.h>

#include <time.h>

#include "engine/platform/FramePacer.h"

using namespace engine;

namespace {

int64_t ThreadCpuNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

TEST(FramePacer, VsyncPacesOnlyWhenItHoldsTheRequestedRate) {
    struct Case {
        bool vsync;
        int refreshHz;
        int requested;
        bool vsyncPaces;
    } cases[] = {
        {true, 60, -1, true},    // the platform default is the display's own rate
        {true, 60, 60, true},    //
        {true, 60, 120, true},   // vsync cannot go faster; it still holds the rate down
        {true, 120, 60, false},  // a fast display: the pacer halves it
        {true, 0, 60, false},    // refresh unknown: the pacer's own clock
        {false, 60, 60, false},  // no vsync
        {false, 60, -1, false},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        pacer.SetDisplay(c.vsync, c.refreshHz);
        EXPECT_EQ(pacer.vsyncPaces(c.requested), c.vsyncPaces)
            << c.vsync << " " << c.refreshHz << " Hz, " << c.requested << " fps asked";
    }
    EXPECT_EQ(FramePacer::SleepRate(-1), FramePacer::kDefaultFrameRate);
    EXPECT_EQ(FramePacer::SleepRate(0), FramePacer::kDefaultFrameRate);
    EXPECT_EQ(FramePacer::SleepRate(30), 30);
}

TEST(FramePacer, WithoutVsyncFramesSleepToTheirDeadlinesWithoutSpinning) {
    FramePacer pacer;
    pacer.SetDisplay(false, 0);
    constexpr int kRate = 200, kFrames = 21;
    const int64_t start = FramePacer::Now();
    const int64_t cpuStart = ThreadCpuNanoseconds();
    for (int i = 0; i < kFrames; ++i) pacer.FrameDone(kRate);
    const int64_t wall = FramePacer::Now() - start;
    const int64_t cpu = ThreadCpuNanoseconds() - cpuStart;
    EXPECT_TRUE(pacer.sleeping());
    // The first frame starts the count: twenty periods of 5 ms follow it.
    EXPECT_GE(wall, (kFrames - 1) * (1000000000LL / kRate));
    EXPECT_LT(cpu, wall / 4) << "the pacer waits by sleeping, not by polling the clock";
}

TEST(FramePacer, ADisplayWhoseSwapsDoNotWaitIsPacedByTheClock) {
    FramePacer pacer;
    pacer.SetDisplay(true, 60);
    // Frames back to back, far inside a 60 Hz period: the claimed vsync is not there.
    for (int i = 0; i < 40 && pacer.vsyncPaces(-1); ++i) pacer.FrameDone(-1);
    EXPECT_FALSE(pacer.vsyncPaces(-1));
    pacer.FrameDone(-1);
    EXPECT_TRUE(pacer.sleeping());
}

TEST(FramePacer, AStallStartsTheCountAfreshInsteadOfRushingFrames) {
    FramePacer pacer;
    pacer.SetDisplay(false, 0);
    pacer.FrameDone(100);
    FramePacer::SleepUntil(FramePacer::Now() + 50000000);  // 50 ms: five frames missed
    pacer.FrameDone(100);  // late: no wait, and the next deadline counts from now
    const int64_t before = FramePacer::Now();
    pacer.FrameDone(100);
    EXPECT_GE(FramePacer::Now() - before, 9000000) << "a whole period, not a catch-up frame";
}
