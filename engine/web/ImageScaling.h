#pragma once
// Scaling decoded images down to the size they are shown at, so a page keeps only the pixels it
// draws.
#include <cstdint>
#include <vector>

namespace engine {

/// `rgba` (width × height, rows from the top) reduced to toWidth × toHeight (each no larger than
/// the source's) by averaging the source pixels each target pixel covers.
std::vector<uint8_t> DownscaleRgba(const uint8_t* rgba, int width, int height, int toWidth,
                                   int toHeight);

/// The largest size within maxSide × maxSide with the aspect of width × height (each at least 1).
void FitWithin(int width, int height, int maxSide, int& fitWidth, int& fitHeight);

}  // namespace engine
