/*
 * Forwards debug lines to the current runtime's RenderSystem and holds the world-line switch. Box
 * is built from Line, so both drop their lines when there is no runtime.
 */
#include "engine/render/DebugDraw.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
// Lives outside the runtime, so the setting does not depend on one existing.
bool g_showWorldLines = false;
}  // namespace

void DebugDraw::Line(const Vec3& a, const Vec3& b, const Color& color) {
    if (Runtime* rt = Runtime::TryCurrent()) rt->Get<RenderSystem>().AddDebugLine({a, b, color});
}

void DebugDraw::Lines(const std::vector<DebugLine>& lines) {
    // Looked up once for the whole batch.
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return;
    RenderSystem& rs = rt->Get<RenderSystem>();
    for (const DebugLine& l : lines) rs.AddDebugLine(l);
}

void DebugDraw::Box(const Vec3& mn, const Vec3& mx, const Color& color) {
    // Corners 0 to 3 go round the min.y face; each corner i + 4 lies opposite on max.y.
    const Vec3 c[8] = {{mn.x, mn.y, mn.z}, {mx.x, mn.y, mn.z}, {mx.x, mn.y, mx.z},
                       {mn.x, mn.y, mx.z}, {mn.x, mx.y, mn.z}, {mx.x, mx.y, mn.z},
                       {mx.x, mx.y, mx.z}, {mn.x, mx.y, mx.z}};
    for (int i = 0; i < 4; ++i) {
        // The modulo closes the loop: i = 3 joins corner 3 to 0.
        Line(c[i], c[(i + 1) % 4], color);
        Line(c[i + 4], c[(i + 1) % 4 + 4], color);
        Line(c[i], c[i + 4], color);
    }
}

bool DebugDraw::showWorldLines() {
    return g_showWorldLines;
}
void DebugDraw::SetShowWorldLines(bool show) {
    g_showWorldLines = show;
}

}  // namespace engine
