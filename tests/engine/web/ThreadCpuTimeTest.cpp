// The clock the page budgets run on: it counts the thread's own work, not the time it waits.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/web/HtmlReader.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

TEST(ThreadCpuTime, WaitingCountsNothingAndWorkCounts) {
    const auto start = ThreadCpuTime();
    std::this_thread::sleep_for(200ms);
    EXPECT_LT(ThreadCpuTime() - start, 50ms) << "a thread kept waiting spends no budget";

    const auto busy = ThreadCpuTime();
    volatile unsigned sink = 0;
    while (ThreadCpuTime() - busy < 20ms) sink = sink + 1;
    EXPECT_GE(ThreadCpuTime() - busy, 20ms);
}

}  // namespace
}  // namespace engine
