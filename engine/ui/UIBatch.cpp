#include "engine/ui/UIBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

void BuildUIBatches(const std::vector<UILayer>& layers, Vec2 screenSize, UIBatchList& out) {
    out.Clear();
    out.screenSize = screenSize;

    // Meshes first: building a text can grow the shared glyph atlas, which makes the atlas
    // coordinates of texts built before it stale. The emission below rebuilds those.
    for (const UILayer& layer : layers)
        for (const UIDrawItem& item : layer.items) item.graphic->mesh();

    for (const UILayer& layer : layers) {
        const Canvas& root = *layer.root;
        const bool world = root.renderMode() == RenderMode::WorldSpace;
        // Screen layers share one projection, so their batches can merge across canvases.
        if (out.transforms.empty() || out.transforms.back() != root.drawToClip())
            out.transforms.push_back(root.drawToClip());
        const uint32_t transform = static_cast<uint32_t>(out.transforms.size() - 1);
        for (const UIDrawItem& item : layer.items) {
            Graphic& g = *item.graphic;
            const UIMesh& mesh = g.mesh();
            if (mesh.vertices.empty()) continue;
            const Mat4 toDraw = root.canvasToDraw() * item.rect->localToCanvas();

            // Screen-space bounds, for culling against the clip rect.
            const size_t first = out.vertices.size();
            Vec2 lo(INFINITY), hi(-INFINITY);
            const Color gc = g.color();
            const Color tint = g.tint();
            for (const UIMeshVertex& v : mesh.vertices) {
                UIVertex o;
                Vec3 p = Vec3(toDraw * Vec4(v.position, 0.0f, 1.0f));
                if (!world) {
                    p.z = 0.0f;
                    lo = glm::min(lo, Vec2(p));
                    hi = glm::max(hi, Vec2(p));
                }
                o.position = p;
                o.uv = v.uv;
                const float r = v.ownColor ? v.color.r : gc.r * v.color.r;
                const float gr = v.ownColor ? v.color.g : gc.g * v.color.g;
                const float b = v.ownColor ? v.color.b : gc.b * v.color.b;
                const float a = gc.a * v.color.a;
                o.color[0] = ToByte(r * tint.r);
                o.color[1] = ToByte(gr * tint.g);
                o.color[2] = ToByte(b * tint.b);
                o.color[3] = ToByte(a * tint.a * item.alpha);
                out.vertices.push_back(o);
            }
            if (!world && item.clipped && !item.clip.Overlaps(Rect::FromMinMax(lo, hi))) {
                out.vertices.resize(first);
                ++out.culledGraphics;
                continue;
            }

            // Solid quads sample no texture (their uv marks them), so they join any batch, and a
            // batch of solid quads takes the texture of the first textured graphic after them.
            const UITexture* texture = mesh.texture;
            if (!texture)
                for (size_t v = first; v < out.vertices.size(); ++v) out.vertices[v].uv = kSolidUv;
            UIDrawBatch* batch = out.batches.empty() ? nullptr : &out.batches.back();
            const bool sameState = batch && batch->transform == transform &&
                                   batch->clipped == item.clipped &&
                                   (!item.clipped || batch->clip == item.clip);
            const bool sameTexture =
                batch && (!texture || !batch->texture || batch->texture->id == texture->id);
            if (sameState && sameTexture) {
                if (!batch->texture) batch->texture = texture;
            } else {
                UIDrawBatch b;
                b.texture = texture;
                b.firstIndex = static_cast<uint32_t>(out.indices.size());
                b.clipped = item.clipped;
                b.clip = item.clip;
                b.transform = transform;
                out.batches.push_back(b);
                batch = &out.batches.back();
            }
            for (size_t q = first; q + 3 < out.vertices.size(); q += 4) {
                const uint32_t i = static_cast<uint32_t>(q);
                out.indices.insert(out.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
            }
            batch->indexCount = static_cast<uint32_t>(out.indices.size()) - batch->firstIndex;
        }
    }
}

}  // namespace engine
