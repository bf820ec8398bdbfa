#pragma once
// A vibrator with no motor behind it: every call is recorded, oldest first, so tests and
// headless runs can check what the game asked for, and noted in the platform record's
// "vibrations" channel ({ms} for a timed vibration, {default: true} for the platform's default).
// Whether it "can vibrate" is the caller's setting.
#include <vector>

#include "engine/platform/Vibrator.h"

namespace engine {

class HeadlessVibrator : public Vibrator {
public:
    /// One recorded request.
    struct Call {
        enum class Kind { Vibrate, DefaultVibration };
        Kind kind = Kind::Vibrate;
        int64_t milliseconds = 0;  ///< the length asked for by Vibrate, as given; 0 for the default

        friend bool operator==(const Call&, const Call&) = default;
    };

    explicit HeadlessVibrator(bool canVibrate = true) : m_canVibrate(canVibrate) {}

    bool CanVibrate() const override;
    void DefaultVibration() override;
    void Vibrate(int64_t milliseconds) override;

    /// Plays a device with or without a motor.
    void SetCanVibrate(bool canVibrate) { m_canVibrate = canVibrate; }
    /// Vibrate and DefaultVibration calls, oldest first.
    const std::vector<Call>& calls() const { return m_calls; }
    /// How often CanVibrate was asked.
    int canVibrateQueries() const { return m_canVibrateQueries; }
    void ClearCalls() {
        m_calls.clear();
        m_canVibrateQueries = 0;
    }

private:
    bool m_canVibrate = true;             ///< what CanVibrate answers
    std::vector<Call> m_calls;            ///< appended by Vibrate and DefaultVibration
    mutable int m_canVibrateQueries = 0;  ///< counted by CanVibrate, reset by ClearCalls
};

}  // namespace engine
