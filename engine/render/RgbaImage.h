#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// 8-bit RGBA pixels, rows from the bottom up like screen points (pixel (0, 0) is the
/// bottom-left corner).
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  ///< width × height × 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    /// The pixel as 0..1 channels; (0, 0, 0, 0) outside the image.
    Color At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {0.0f, 0.0f, 0.0f, 0.0f};
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
};

}  // namespace engine
