#pragma once
// UIMesh: the quads a graphic draws, in its RectTransform's local space (canvas units, pivot
// origin, y up). Four vertices make a quad: bottom-left, top-left, top-right, bottom-right.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UITexture.h"

namespace engine {

struct UIMeshVertex {
    Vec2 position{0.0f};
    Vec2 uv{0.0f};
    /// Multiplies the graphic's colour; with `ownColor` it replaces its red, green and blue
    /// (a rich-text colour span) and only the alpha is multiplied.
    Color color{};
    bool ownColor = false;
};

struct UIMesh {
    std::vector<UIMeshVertex> vertices;  ///< a multiple of 4
    const UITexture* texture = nullptr;  ///< nullptr: solid colour

    void Clear() {
        vertices.clear();
        texture = nullptr;
    }
    size_t quadCount() const { return vertices.size() / 4; }
    /// Adds an axis-aligned quad; uv0 is the bottom-left corner's, uv1 the top-right's.
    void AddQuad(Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1, Color color = {}, bool ownColor = false) {
        vertices.push_back({{min.x, min.y}, {uv0.x, uv0.y}, color, ownColor});
        vertices.push_back({{min.x, max.y}, {uv0.x, uv1.y}, color, ownColor});
        vertices.push_back({{max.x, max.y}, {uv1.x, uv1.y}, color, ownColor});
        vertices.push_back({{max.x, min.y}, {uv1.x, uv0.y}, color, ownColor});
    }
};

}  // namespace engine
