// The clock page budgets run on: it counts the thread's own work, not the time it waits.
#include "engine/web/ThreadCpuClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;

TEST(ThreadCpuClock, WaitingCountsNothingAndWorkCounts) {
    const auto start = ThreadCpuClock::now();
    std::this_thread::sleep_for(200ms);
    EXPECT_LT(ThreadCpuClock::now() - start, 50ms) << "a thread kept waiting spends no budget";

    const auto busy = ThreadCpuClock::now();
    volatile unsigned sink = 0;
    while (ThreadCpuClock::now() - busy < 20ms) sink = sink + 1;
    EXPECT_GE(ThreadCpuClock::now() - busy, 20ms);
}

}  // namespace
}  // namespace engine
