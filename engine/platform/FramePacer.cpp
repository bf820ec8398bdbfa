#include "engine/platform/FramePacer.h"

#include <cerrno>

#if defined(__unix__) || defined(__APPLE__)
#include <time.h>
#else
#include <chrono>
#include <thread>
#endif

namespace engine {
namespace {

constexpr int64_t kSecond = 1000000000;
/// Frames in a row shorter than half a refresh period after which a display that claims vsync
/// is taken not to have it: half a second of them at 60 Hz cannot be a few dropped frames.
constexpr int kFastFramesForNoVsync = 30;

}  // namespace

int64_t FramePacer::Now() {
#if defined(__unix__) || defined(__APPLE__)
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * kSecond + ts.tv_nsec;
#else
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

void FramePacer::SleepUntil(int64_t deadline) {
#if defined(__unix__) || defined(__APPLE__)
    // An absolute deadline: a wake-up that comes late is not carried into the next frame, and
    // the kernel's timer slack (50 µs by default) is all the lateness there is.
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadline / kSecond);
    ts.tv_nsec = static_cast<long>(deadline % kSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
#else
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::nanoseconds(deadline))));
#endif
}

void FramePacer::SetDisplay(bool vsync, int refreshHz) {
    m_vsync = vsync;
    m_refreshHz = refreshHz > 0 ? refreshHz : 0;
    m_vsyncBlocks = true;
    m_fastFrames = 0;
}

void FramePacer::Restart() {
    m_last = 0;
    m_lastDone = 0;
    m_fastFrames = 0;
}

int FramePacer::SleepRate(int requestedRate) {
    return requestedRate > 0 ? requestedRate : kDefaultFrameRate;
}

bool FramePacer::vsyncPaces(int requestedRate) const {
    // A target below the refresh rate needs the pacer: vsync alone would run at the refresh.
    return m_vsync && m_vsyncBlocks && m_refreshHz > 0 &&
           (requestedRate <= 0 || m_refreshHz <= requestedRate + 1);
}

void FramePacer::FrameDone(int requestedRate) {
    int64_t now = Now();
    if (vsyncPaces(requestedRate)) {
        // Swaps that come back far inside a refresh period did not wait for the display.
        const int64_t period = kSecond / m_refreshHz;
        if (m_lastDone > 0 && now - m_lastDone < period / 2) {
            if (++m_fastFrames >= kFastFramesForNoVsync) m_vsyncBlocks = false;
        } else {
            m_fastFrames = 0;
        }
        m_sleeping = false;
        m_last = m_lastDone = now;
        return;
    }
    m_sleeping = true;
    const int64_t period = kSecond / SleepRate(requestedRate);
    if (m_last == 0) {  // the first paced frame: it is its own start
        m_last = m_lastDone = now;
        return;
    }
    const int64_t due = m_last + period;
    if (now < due) {
        SleepUntil(due);
        now = Now();
    }
    // After a stall, count afresh rather than rushing frames to catch up.
    m_last = (now - due < period) ? due : now;
    m_lastDone = now;
}

}  // namespace engine
