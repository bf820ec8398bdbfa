#pragma once
// Config: the application's fixed configuration (version, frame rate, render resolution).
//
// Nothing happens at start-up. The first read of any value (or the first SetResolution call)
// fixes the values, reads the device's screen size once and applies the configuration to the
// platform once per process: target frame rate 60, time scale 1, anti-aliasing 2 samples, and
// the render resolution SetResolution(defaultResolution(), 1). In a run where nobody reads
// Config, none of that is requested. Main thread only.
#include <cstdint>

#include "engine/core/Math.h"

class Config {
public:
    Config() = delete;

    // --- Values ---------------------------------------------------------------------------------

    static int32_t majorVersion();     ///< 1: "1.0.0" is what the first-run flow records
    static int32_t minorVersion();     ///< 0
    static int32_t revision();         ///< 0
    static int32_t targetFrameRate();  ///< 60 frames per second
    /// The reference portrait screen, (720, 1280) pixels.
    static engine::Vec2 ScreenSize();
    /// The device's screen in pixels, read once when Config initialises.
    static engine::Vec2 defaultScreenSize();
    /// defaultScreenSize().x / defaultScreenSize().y.
    static float screenAspect();
    /// The render height for this device: 1280 when the screen is at least as wide as 9:16,
    /// else 768 (narrow phones render fewer pixels).
    static int32_t defaultResolution();

    // --- Requests ------------------------------------------------------------------------------

    /// Requests the full-screen render resolution ceil(screenAspect × height × aspect) × height.
    /// A height below 1 or a negative aspect is ignored without a word; a width that is not a
    /// finite 32-bit number is refused with a log line.
    static void SetResolution(int32_t height, float aspect);

    /// Tests only: forgets everything, so that the next read initialises again on the screen
    /// size set then.
    static void ResetForTests();

private:
    static void EnsureInitialized();
    /// Applies the configuration to the platform; runs once, inside the first read.
    static void Initialize();
};
