#pragma once
// CPU side of UI drawing: the vertices of every shown graphic, in draw order, grouped into
// batches that one draw call each can render (same texture, same clip rect, same transform).
// No graphics API here; UIRendererGL draws a UIBatchList.
//
// Draw order is the layers' order (canvas sorting order, then hierarchy), then the order of the
// walk inside a layer (parents before children, earlier siblings first). Consecutive graphics
// share a batch when texture, clip and transform agree; solid-colour graphics fit any texture's
// batch. Nothing is reordered, so overlapping translucent graphics always blend as authored.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UITexture.h"

namespace engine {

struct UILayer;
class Camera;

/// The uv of solid-colour vertices: they take a white texel instead of sampling the texture.
inline constexpr Vec2 kSolidUv{-1.0f, -1.0f};

struct UIVertex {
    Vec3 position{0.0f};  ///< in the batch transform's space
    Vec2 uv{0.0f};        ///< v = 0 is the texture's top row; kSolidUv: no texture
    uint8_t color[4] = {255, 255, 255, 255};  ///< RGBA, not premultiplied
};

struct UIDrawBatch {
    const UITexture* texture = nullptr;  ///< nullptr: only solid-colour quads
    uint32_t firstIndex = 0;             ///< into UIBatchList::indices
    uint32_t indexCount = 0;             ///< 6 per quad
    bool clipped = false;
    Rect clip;               ///< scissor rect, screen pixels, when `clipped`
    uint32_t transform = 0;  ///< index into UIBatchList::transforms
    /// The camera whose pass draws the batch; nullptr: the overlay pass.
    const Camera* camera = nullptr;
    bool depthTest = false;  ///< tested against the camera's depth (world canvases that ask)
};

struct UIBatchList {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawBatch> batches;
    /// Position space to clip space: an orthographic pixel projection for screen canvases, a
    /// camera's projection × view for world canvases.
    std::vector<Mat4> transforms;
    Vec2 screenSize{0.0f};      ///< pixels the clip rects are measured in
    size_t culledGraphics = 0;     ///< graphics skipped because their clip rect hides them
    size_t invisibleGraphics = 0;  ///< graphics skipped because their final alpha is 0
    /// New with every change, unique in the process: renderers upload a list once per content.
    uint64_t generation = 0;

    void Clear() {
        static uint64_t s_generations = 0;
        generation = ++s_generations;
        vertices.clear();
        indices.clear();
        batches.clear();
        transforms.clear();
        culledGraphics = 0;
        invisibleGraphics = 0;
    }
};

/// Fills `out` (cleared first) from laid-out layers, leaving out culled ones. Meshes are rebuilt
/// where stale.
void BuildUIBatches(const std::vector<UILayer>& layers, Vec2 screenSize, UIBatchList& out);

}  // namespace engine
