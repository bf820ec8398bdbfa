#include "engine/web/ImageScaling.h"

#include <algorithm>

namespace engine {

std::vector<uint8_t> DownscaleRgba(const uint8_t* rgba, int width, int height, int toWidth,
                                   int toHeight) {
    toWidth = std::clamp(toWidth, 1, width);
    toHeight = std::clamp(toHeight, 1, height);
    std::vector<uint8_t> out(std::size_t(toWidth) * std::size_t(toHeight) * 4u);
    std::vector<uint32_t> sums(std::size_t(toWidth) * 4u);
    std::vector<uint32_t> counts(static_cast<std::size_t>(toWidth));
    // Source column -> target column, once.
    std::vector<int> column(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) column[std::size_t(x)] = int(int64_t(x) * toWidth / width);
    int sourceRow = 0;
    for (int ty = 0; ty < toHeight; ++ty) {
        const int rowEnd = int(int64_t(ty + 1) * height / toHeight);
        std::fill(sums.begin(), sums.end(), 0u);
        std::fill(counts.begin(), counts.end(), 0u);
        for (; sourceRow < rowEnd; ++sourceRow) {
            const uint8_t* row = rgba + std::size_t(sourceRow) * std::size_t(width) * 4u;
            for (int x = 0; x < width; ++x) {
                const std::size_t tx = std::size_t(column[std::size_t(x)]);
                for (int c = 0; c < 4; ++c) sums[tx * 4u + std::size_t(c)] += row[x * 4 + c];
                ++counts[tx];
            }
        }
        uint8_t* target = out.data() + std::size_t(ty) * std::size_t(toWidth) * 4u;
        for (std::size_t tx = 0; tx < std::size_t(toWidth); ++tx) {
            const uint32_t n = std::max(1u, counts[tx]);
            for (std::size_t c = 0; c < 4; ++c)
                target[tx * 4u + c] = uint8_t((sums[tx * 4u + c] + n / 2) / n);
        }
    }
    return out;
}

void FitWithin(int width, int height, int maxSide, int& fitWidth, int& fitHeight) {
    fitWidth = std::max(1, width);
    fitHeight = std::max(1, height);
    if (fitWidth <= maxSide && fitHeight <= maxSide) return;
    if (fitWidth >= fitHeight) {
        fitHeight = std::max(1, int(int64_t(fitHeight) * maxSide / fitWidth));
        fitWidth = maxSide;
    } else {
        fitWidth = std::max(1, int(int64_t(fitWidth) * maxSide / fitHeight));
        fitHeight = maxSide;
    }
}

}  // namespace engine
