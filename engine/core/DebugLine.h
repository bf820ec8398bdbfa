#pragma once
// DebugLine: one coloured segment of a debug view (collider shapes, navigation polygons). The
// physics and navigation modules add sources of them here; the renderer collects and draws them
// and tests read them. World units, world space.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct DebugLine {
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    Color color;
};

using DebugLineList = std::vector<DebugLine>;

class Runtime;

/// Appends the lines of what `runtime` holds (its colliders, its navigation mesh). A source must
/// not create what it draws: a debug view only shows worlds that exist.
using DebugLineSource = void (*)(Runtime& runtime, DebugLineList& out);

/// Adds a source once per process (again: ignored); sources are asked in the order added.
void AddDebugLineSource(DebugLineSource source);
/// Every source's lines for `runtime`, appended to `out`.
void CollectDebugLines(Runtime& runtime, DebugLineList& out);

}  // namespace engine
