#include "engine/ui/UIBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

uint8_t ToByte(float v) {
    // Written as a negated test so that NaN also gives 0. 0.5 becomes 127.5 + 0.5 = 128.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

/// A graphic whose colour, tint and group alpha multiply to nothing a byte can show covers
/// pixels without changing them: it is left out of the batches (it still takes raycasts, which
/// read the layers, not the batches).
bool Invisible(const Graphic& g, const UIDrawItem& item) {
    return ToByte(g.color().a * g.tint().a * item.alpha) == 0;
}

}  // namespace

void BuildUIBatches(const std::vector<UILayer>& layers, Vec2 screenSize, UIBatchList& out) {
    out.Clear();
    out.screenSize = screenSize;

    // Meshes first: building a text can grow the shared glyph atlas, which makes the atlas
    // coordinates of texts built before it stale. The emission below rebuilds those.
    for (const UILayer& layer : layers)
        if (!layer.culled)
            for (const UIDrawItem& item : layer.items)
                if (!Invisible(*item.graphic, item)) item.graphic->mesh();

    for (const UILayer& layer : layers) {
        if (layer.culled) continue;
        const Canvas& root = *layer.root;
        const bool world = root.renderMode() == RenderMode::WorldSpace;
        const bool depthTest = world && root.depthTest();
        // Screen layers share one projection, so their batches can merge across canvases.
        if (out.transforms.empty() || out.transforms.back() != root.drawToClip())
            out.transforms.push_back(root.drawToClip());
        const uint32_t transform = static_cast<uint32_t>(out.transforms.size() - 1);
        for (const UIDrawItem& item : layer.items) {
            Graphic& g = *item.graphic;
            if (Invisible(g, item)) {
                ++out.invisibleGraphics;
                continue;
            }
            const UIMesh& mesh = g.mesh();
            if (mesh.vertices.empty()) continue;
            const Mat4 toDraw = root.canvasToDraw() * item.rect->localToCanvas();

            const size_t first = out.vertices.size();
            out.vertices.resize(first + mesh.vertices.size());
            UIVertex* dst = out.vertices.data() + first;
            const Color gc = g.color();
            const Color tint = g.tint();
            const bool solid = mesh.texture == nullptr;
            // Most vertices of a graphic share one colour: convert each distinct one once.
            Color lastIn{-1.0f, -1.0f, -1.0f, -1.0f};
            bool lastOwn = false;
            uint8_t rgba[4] = {0, 0, 0, 0};
            // Screen-space bounds, for culling against the clip rect.
            Vec2 lo(INFINITY), hi(-INFINITY);
            for (const UIMeshVertex& v : mesh.vertices) {
                UIVertex& o = *dst++;
                if (world) {
                    o.position = Vec3(toDraw * Vec4(v.position, 0.0f, 1.0f));
                } else {
                    // Screen canvases draw flat: only x and y of the affine map matter.
                    const Vec2 p(
                        toDraw[0][0] * v.position.x + toDraw[1][0] * v.position.y + toDraw[3][0],
                        toDraw[0][1] * v.position.x + toDraw[1][1] * v.position.y + toDraw[3][1]);
                    o.position = Vec3(p, 0.0f);
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                o.uv = solid ? kSolidUv : v.uv;
                if (!(v.color == lastIn) || v.ownColor != lastOwn) {
                    lastIn = v.color;
                    lastOwn = v.ownColor;
                    const float r = v.ownColor ? v.color.r : gc.r * v.color.r;
                    const float gr = v.ownColor ? v.color.g : gc.g * v.color.g;
                    const float b = v.ownColor ? v.color.b : gc.b * v.color.b;
                    const float a = gc.a * v.color.a;
                    rgba[0] = ToByte(r * tint.r);
                    rgba[1] = ToByte(gr * tint.g);
                    rgba[2] = ToByte(b * tint.b);
                    rgba[3] = ToByte(a * tint.a * item.alpha);
                }
                std::memcpy(o.color, rgba, 4);
            }
            if (!world && item.clipped && !item.clip.Overlaps(Rect::FromMinMax(lo, hi))) {
                out.vertices.resize(first);
                ++out.culledGraphics;
                continue;
            }

            // Solid quads sample no texture (their uv marks them), so they join any batch, and a
            // batch of solid quads takes the texture of the first textured graphic after them.
            const UITexture* texture = mesh.texture;
            UIDrawBatch* batch = out.batches.empty() ? nullptr : &out.batches.back();
            const bool sameState =
                batch && batch->transform == transform && batch->camera == layer.drawCamera &&
                batch->depthTest == depthTest && batch->clipped == item.clipped &&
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
                b.camera = layer.drawCamera;
                b.depthTest = depthTest;
                out.batches.push_back(b);
                batch = &out.batches.back();
            }
            const size_t quads = (out.vertices.size() - first) / 4;
            const size_t firstIndex = out.indices.size();
            out.indices.resize(firstIndex + quads * 6);
            uint32_t* idx = out.indices.data() + firstIndex;
            for (size_t q = 0; q < quads; ++q) {
                const uint32_t i = static_cast<uint32_t>(first + q * 4);
                *idx++ = i;
                *idx++ = i + 1;
                *idx++ = i + 2;
                *idx++ = i;
                *idx++ = i + 2;
                *idx++ = i + 3;
            }
            batch->indexCount = static_cast<uint32_t>(out.indices.size()) - batch->firstIndex;
        }
    }
}

}  // namespace engine
