#pragma once
// FramePacer: holds a window's frames to the target frame rate without spinning. After each
// presented frame the host calls FrameDone(); the pacer then sleeps to the frame's deadline on
// an absolute clock (so wake-up lateness never adds up), or does nothing when the display's
// vsync already held the swap to the rate.
//
// Which one applies:
//   - vsync paces when the window has it, the display's refresh is known, and the target is
//     the platform default (-1) or at least the refresh rate; a display that claims vsync but
//     whose swaps do not block (a virtual X server) is caught by watching the intervals;
//   - otherwise the pacer sleeps, to the requested rate or, with no request, to
//     kDefaultFrameRate, so that the first frames of a process (its splash) are paced as well.
// Headless runs use no pacer: their frames run as fast as they can.
#include <cstdint>

namespace engine {

class FramePacer {
public:
    /// The rate held when the game asks for none and no vsync paces the display.
    static constexpr int kDefaultFrameRate = 60;

    /// `vsync`: the window's swaps wait for the display; `refreshHz`: its refresh, 0 if unknown.
    void SetDisplay(bool vsync, int refreshHz);
    /// Called right after the frame is presented. `requestedRate` is the game's request (-1 for
    /// the platform default, 0 or less for none). Sleeps to the deadline when the pacer paces.
    void FrameDone(int requestedRate);
    /// Starts counting afresh (after a stall the window did not present through, say).
    void Restart();

    /// Whether the pacer's clock, not vsync, held the last frame (it slept unless the frame
    /// was already late).
    bool sleeping() const { return m_sleeping; }
    /// Whether the display's vsync is taken to pace frames.
    bool vsyncPaces(int requestedRate) const;
    /// The rate FrameDone holds for `requestedRate` when it sleeps.
    static int SleepRate(int requestedRate);

    /// Monotonic clock in nanoseconds (the one deadlines are on).
    static int64_t Now();
    /// Sleeps until `deadline` on Now()'s clock; returns at once if it has passed.
    static void SleepUntil(int64_t deadline);

private:
    bool m_vsync = false;
    bool m_vsyncBlocks = true;  ///< false once the swaps are seen not to wait
    int m_refreshHz = 0;
    bool m_sleeping = false;
    int64_t m_last = 0;      ///< the last frame's deadline (or its end, after a stall)
    int64_t m_lastDone = 0;  ///< when the last FrameDone was called
    int m_fastFrames = 0;    ///< frames in a row that came well inside a refresh period
};

}  // namespace engine
