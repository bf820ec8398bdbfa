#pragma once
// Screenshots: the frame just rendered, as a PNG at the render resolution.
#include <string>

#include "engine/render/RgbaImage.h"

namespace engine {

class SdlWindow;

/// Writes `image` as a PNG, top row first. The file appears whole or not at all (written to
/// "<path>.tmp", then renamed). False after one log line naming the path and the reason.
bool WritePng(const RgbaImage& image, const std::string& path);

/// Reads the last frame `window` rendered and writes it with WritePng.
bool SaveScreenshot(SdlWindow& window, const std::string& path);

}  // namespace engine
