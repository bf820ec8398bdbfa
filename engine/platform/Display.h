#pragma once
// Display: the screen as the game sees it, and the requests the game makes of it (target frame
// rate, render resolution, anti-aliasing). A window backend listens and applies them; headless
// runs only record them, so tests can check what was asked.
#include <functional>

namespace engine {

struct DisplayRequests {
    int targetFrameRate = -1;  ///< -1: the platform default (vsync)
    int resolutionWidth = 0;   ///< 0: render at the drawable size
    int resolutionHeight = 0;
    bool fullScreen = true;
    int antiAliasing = 0;        ///< samples per pixel: 0 (off), 2, 4 or 8
    int resolutionRequests = 0;  ///< how many SetResolution calls reached the display
};

class Display {
public:
    /// The screen (drawable) size in pixels; the host sets it from the window or the headless
    /// default 720 × 1280.
    static int width();
    static int height();
    static void SetScreenSize(int width, int height);

    static void RequestFrameRate(int framesPerSecond);
    static void RequestResolution(int width, int height, bool fullScreen);
    static void RequestAntiAliasing(int samples);
    static const DisplayRequests& requests();

    /// The window backend's hook; called after every request. One listener at a time.
    static void SetListener(std::function<void(const DisplayRequests&)> listener);
    static void Reset();  ///< back to 720 × 1280 and no requests (tests)
};

}  // namespace engine
