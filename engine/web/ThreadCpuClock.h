#pragma once
// The calling thread's own CPU time, as a chrono clock. Page budgets are measured on it: a busy
// machine runs the laying-out thread less often, and the same page must not be refused there
// for the time it spent waiting. Where the system cannot tell a thread's time, the steady clock
// stands in.
#include <time.h>

#include <chrono>

namespace engine {

struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept {
        timespec ts{};
        if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
            return time_point(std::chrono::duration_cast<duration>(
                std::chrono::steady_clock::now().time_since_epoch()));
        return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
    }
};

}  // namespace engine
