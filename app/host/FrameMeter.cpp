/*
 * Times frames from paired Begin and End calls, both on one clock in milliseconds. Begin decides
 * whether the frame is kept and stores its interval, End stores its work and updates the running
 * mean, and the spreads are computed from those samples only when asked for.
 */
#include "app/host/FrameMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tiptoe {

void FrameMeter::RecordFrom(double fromMs) {
    m_work.clear();
    m_intervals.clear();
    m_work.reserve(kCapacity);
    m_intervals.reserve(kCapacity);
    m_fromMs = fromMs;
    m_lastBeginMs = -1;
    // A frame open across this call still feeds the recent mean at its End, but is not kept.
    m_recordOpen = false;
    m_unrecorded = 0;
}

void FrameMeter::Begin(double nowMs) {
    m_begunMs = nowMs;
    m_recordOpen = false;
    if (nowMs < m_fromMs) return;
    if (m_work.size() == kCapacity) {
        ++m_unrecorded;
        return;
    }
    m_recordOpen = true;
    // The first kept frame has no predecessor, so three completed frames give three work samples
    // but two intervals.
    if (m_lastBeginMs >= 0) m_intervals.push_back(static_cast<float>(nowMs - m_lastBeginMs));
    m_lastBeginMs = nowMs;
}

void FrameMeter::End(double nowMs) {
    if (m_begunMs < 0) return;
    const double work = nowMs - m_begunMs;
    m_begunMs = -1;
    // Each frame moves the mean by a sixtieth of the difference: from 0, a 6 ms frame brings it to
    // 0.1.
    m_recentWorkMs += (work - m_recentWorkMs) / 60.0;
    if (m_recordOpen) m_work.push_back(static_cast<float>(work));
    m_recordOpen = false;
}

FrameSpread FrameMeter::Spread(const std::vector<float>& samples) {
    FrameSpread s;
    if (samples.empty()) return s;
    std::vector<float> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    // The nearest rank: the sample that `q` of them are at or below.
    const auto at = [&](double q) {
        // Of 10 samples, 0.5 gives rank 5, index 4, and 0.99 gives 9.9, rounded up to rank 10. The
        // small subtraction stops a rounding error just above a whole number from adding a rank.
        const auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size()) - 1e-9));
        return static_cast<double>(sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1]);
    };
    s.count = sorted.size();
    s.median = at(0.5);
    s.p90 = at(0.9);
    s.p99 = at(0.99);
    s.max = sorted.back();
    return s;
}

std::string FrameMeter::Json() const {
    const auto spread = [](const FrameSpread& s) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "{\"median\":%.3f,\"p90\":%.3f,\"p99\":%.3f,\"max\":%.3f}", s.median, s.p90,
                      s.p99, s.max);
        return std::string(text);
    };
    return "{\"frames\":" + std::to_string(m_work.size()) +
           ",\"unrecorded\":" + std::to_string(m_unrecorded) + ",\"work_ms\":" + spread(work()) +
           ",\"interval_ms\":" + spread(intervals()) + "}";
}

}  // namespace tiptoe
