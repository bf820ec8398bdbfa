/*
 * Keeps the process-wide vibrator in one function-local slot and implements the headless backend,
 * which turns each request into an entry in its call list and a platform record note. Current
 * fills an empty slot on demand, so no start-up order is needed. SetCurrent destroys the previous
 * vibrator, which ends every reference to it.
 */
#include "engine/platform/Vibrator.h"

#include "engine/platform/HeadlessVibrator.h"
#include "engine/platform/PlatformRecord.h"

namespace engine {
namespace {

// Set by the host at start-up and by tests; created on first use when nobody set one.
std::unique_ptr<Vibrator>& CurrentSlot() {
    static std::unique_ptr<Vibrator> s_current;
    return s_current;
}

}  // namespace

Vibrator& Vibrator::Current() {
    std::unique_ptr<Vibrator>& slot = CurrentSlot();
    if (!slot) slot = std::make_unique<HeadlessVibrator>();
    return *slot;
}

void Vibrator::SetCurrent(std::unique_ptr<Vibrator> vibrator) {
    CurrentSlot() = vibrator ? std::move(vibrator) : std::make_unique<HeadlessVibrator>();
}

void HeadlessVibrator::DefaultVibration() {
    m_calls.push_back({Call::Kind::DefaultVibration, 0});
    PlatformRecord::Note("vibrations", {{"default", true}});
}

void HeadlessVibrator::Vibrate(int64_t milliseconds) {
    // The length is recorded as given, zero and negative values included, although those vibrate
    // nothing.
    m_calls.push_back({Call::Kind::Vibrate, milliseconds});
    PlatformRecord::Note("vibrations", {{"ms", milliseconds}});
}

bool HeadlessVibrator::CanVibrate() const {
    ++m_canVibrateQueries;
    return m_canVibrate;
}

}  // namespace engine
