#pragma once
// What a window's frames cost, as the loop that drives them sees them: each frame's work (from
// the start of its step to the end of its present, or to the end of the drawing where the
// family waits for it) and the interval since the previous frame began. The record lives in a
// block reserved once, so that metering allocates nothing per frame; frames past its capacity
// are counted but not kept.
#include <cstddef>
#include <string>
#include <vector>

namespace tiptoe {

/// The spread of one kind of sample, in milliseconds; all zero when there is none.
struct FrameSpread {
    size_t count = 0;
    double median = 0, p90 = 0, p99 = 0, max = 0;
};

class FrameMeter {
public:
    /// 8192 frames: over two minutes at 60 frames per second.
    static constexpr size_t kCapacity = 8192;

    FrameMeter() { RecordFrom(0); }

    /// Forgets the record and keeps the frames that begin at `fromMs` or later (on the clock
    /// that Begin and End are given).
    void RecordFrom(double fromMs);
    void Begin(double nowMs);
    /// Ends the frame begun last; a frame that never ends (the run stopped in it) is not kept.
    void End(double nowMs);

    FrameSpread work() const { return Spread(m_work); }
    FrameSpread intervals() const { return Spread(m_intervals); }
    /// Frames begun while recording that the block had no room for.
    size_t unrecorded() const { return m_unrecorded; }
    /// The mean work of the last second or so of frames, recorded or not.
    double recentWorkMs() const { return m_recentWorkMs; }
    /// The record as one line of JSON: {"frames", "unrecorded", "work_ms", "interval_ms"}, each
    /// spread as {"median", "p90", "p99", "max"}.
    std::string Json() const;

private:
    static FrameSpread Spread(const std::vector<float>& samples);

    std::vector<float> m_work, m_intervals;
    double m_fromMs = 0;
    double m_begunMs = -1;      ///< the open frame's start; < 0 when none is open
    double m_lastBeginMs = -1;  ///< the previous recorded frame's start; < 0 before the first
    bool m_recordOpen = false;  ///< the open frame is one to keep
    size_t m_unrecorded = 0;
    double m_recentWorkMs = 0;
};

}  // namespace tiptoe
