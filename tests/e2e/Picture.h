#pragma once
// A PNG the real executable wrote (--screenshot), as RGB pixels for tolerant checks.
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

namespace e2e {

/// RGB pixels, rows top-down.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::array<int, 3>> px;
    std::array<int, 3> at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
    /// The pixel nearest to a point given as fractions of the width and height.
    std::array<int, 3> atFraction(double fx, double fy) const {
        return at(std::clamp(static_cast<int>(fx * w), 0, w - 1),
                  std::clamp(static_cast<int>(fy * h), 0, h - 1));
    }
};

/// An empty picture when the file is missing or not an image.
inline Picture LoadPng(const std::filesystem::path& file) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &channels, 3);
    if (!data) return p;
    for (int i = 0; i < p.w * p.h; ++i)
        p.px.push_back({data[3 * i], data[3 * i + 1], data[3 * i + 2]});
    stbi_image_free(data);
    return p;
}

}  // namespace e2e
