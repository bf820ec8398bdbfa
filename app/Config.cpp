#include "app/Config.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Display.h"

namespace {

struct ConfigValues {
    bool initialized = false;  ///< set on entry to the first read, before Initialize runs
    int32_t majorVersion = 0;
    int32_t minorVersion = 0;
    int32_t revision = 0;
    int32_t targetFrameRate = 0;
    engine::Vec2 screenSize{0.0f};         ///< reference portrait size in pixels
    engine::Vec2 defaultScreenSize{0.0f};  ///< device size in pixels
};

ConfigValues& V() {
    static ConfigValues values;
    return values;
}

// ceil(value) as a 32-bit integer, saturated: a zero-sized screen gives infinite or undefined
// aspects, and converting those to an integer directly is undefined behaviour.
int32_t CeilToInt32(float value) {
    if (std::isnan(value)) return 0;
    const double up = std::ceil(static_cast<double>(value));
    if (up >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (up <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(up);
}

}  // namespace

void Config::EnsureInitialized() {
    ConfigValues& v = V();
    if (v.initialized) return;
    // Marked first: Initialize reads values and calls SetResolution, which come back here.
    v.initialized = true;
    v.majorVersion = 1;
    v.minorVersion = 0;
    v.revision = 0;
    v.targetFrameRate = 60;
    v.screenSize = {720.0f, 1280.0f};
    v.defaultScreenSize = {static_cast<float>(engine::Display::width()),
                           static_cast<float>(engine::Display::height())};
    Initialize();
}

void Config::Initialize() {
    engine::Display::RequestFrameRate(targetFrameRate());
    // The time scale belongs to the running engine; a tool that reads the version without one
    // has no time to scale.
    if (engine::Runtime::TryCurrent()) engine::Time::SetTimeScale(1.0f);
    engine::Display::RequestAntiAliasing(2);
    SetResolution(defaultResolution(), 1.0f);
}

int32_t Config::majorVersion() {
    EnsureInitialized();
    return V().majorVersion;
}

int32_t Config::minorVersion() {
    EnsureInitialized();
    return V().minorVersion;
}

int32_t Config::revision() {
    EnsureInitialized();
    return V().revision;
}

int32_t Config::targetFrameRate() {
    EnsureInitialized();
    return V().targetFrameRate;
}

engine::Vec2 Config::ScreenSize() {
    EnsureInitialized();
    return V().screenSize;
}

engine::Vec2 Config::defaultScreenSize() {
    EnsureInitialized();
    return V().defaultScreenSize;
}

float Config::screenAspect() {
    const engine::Vec2 size = defaultScreenSize();
    return size.x / size.y;
}

int32_t Config::defaultResolution() {
    const engine::Vec2 reference = ScreenSize();
    // The width a picture of the reference height would have at the device's aspect.
    const int32_t widthAtReferenceHeight = CeilToInt32(reference.y * screenAspect());
    if (reference.x > static_cast<float>(widthAtReferenceHeight)) return 768;
    return static_cast<int32_t>(reference.y);
}

void Config::SetResolution(int32_t height, float aspect) {
    EnsureInitialized();
    if (height < 1 || aspect < 0.0f) return;
    // Products in this order, in float, so devices get the widths they always had.
    const float width = screenAspect() * static_cast<float>(height) * aspect;
    if (!std::isfinite(width) || width > static_cast<float>(std::numeric_limits<int32_t>::max())) {
        engine::Log::Line("Config::SetResolution(", height, ", ", aspect, "): the width ", width,
                          " is not a usable pixel count; the resolution is left as it was");
        return;
    }
    engine::Display::RequestResolution(CeilToInt32(width), height, true);
}

void Config::ResetForTests() {
    V() = ConfigValues{};
}
