#pragma once
// DebugLine: one coloured segment of a debug view (collider shapes, navigation polygons). The
// physics and navigation modules produce lists of them; the renderer draws them and tests read
// them. World units, world space.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct DebugLine {
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    Color color;
};

using DebugLineList = std::vector<DebugLine>;

}  // namespace engine
