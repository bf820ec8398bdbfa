#pragma once
// RectTransform: the rectangle of a UI object inside its parent's rectangle.
//
// The object's engine Transform stays the hierarchy and holds the local rotation, scale and z;
// this component holds the rectangle data and, on each layout pass, writes the x and y of the
// Transform's local position. Units are canvas units (720 × 1280 for a screen canvas with the
// default scaler), y up.
//
//   size            = parentSize × (anchorMax − anchorMin) + sizeDelta
//   anchorReference = parentRect.min + parentSize × (anchorMin + (anchorMax − anchorMin) × pivot)
//   localPosition   = anchorReference + anchoredPosition   (the pivot, relative to the parent's
//                                                           pivot)
//   rect            = (−pivot × size, size)                (relative to the own pivot)
//
// Anchors, pivot and size keep an element placed when its parent resizes (a second screen
// size). Moving the Transform's local position directly (a position tween, SetParent with the
// world pose kept) is honoured: the anchored position follows it. In an asset the node's
// "position" gives only z for an object with a RectTransform; x and y come from the rect.
//
// Layout runs in the UI system's pass after LateUpdate and before each raycast, and recomputes
// an element only when it, its Transform or an ancestor changed. rect(), localToCanvas() and
// the screen queries below read the last pass.
#include <array>
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class UISystem;

class RectTransform final : public Behaviour {
    ENGINE_COMPONENT(RectTransform)
public:
    void Reflect(Reflector& r) override;

    // --- Authored rectangle data ---
    Vec2 anchorMin() const {
        return m_anchorMin;
    }  ///< 0..1 of the parent's size; (0, 0) bottom-left
    Vec2 anchorMax() const { return m_anchorMax; }
    Vec2 pivot() const { return m_pivot; }          ///< 0..1 of the own size
    Vec2 anchoredPosition() const;                  ///< pivot from the anchor reference point
    Vec2 sizeDelta() const { return m_sizeDelta; }  ///< size minus the anchors' share
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    /// Sets sizeDelta so that the rect gets `size` with the parent's last laid-out size.
    void SetSize(Vec2 size);
    /// Anchors (0,0)-(1,1), sizeDelta 0 and anchoredPosition 0: the parent's rect exactly.
    void Stretch();

    /// The pivot relative to the parent's pivot, z from the Transform. Setting it moves the
    /// anchored position with it. Before the first layout pass it is where that pass will put
    /// the pivot (from the parent's last rect), so a hidden element reads its authored place.
    Vec3 localPosition() const;
    void SetLocalPosition(const Vec3& p);

    // --- Results of the last layout pass ---
    /// In the own local space, relative to the pivot.
    const Rect& rect() const { return m_rect; }
    Vec2 size() const { return m_rect.size(); }
    /// Own local space (pivot origin) to the root canvas's local space.
    const Mat4& localToCanvas() const { return m_toCanvas; }
    const Mat4& canvasToLocal() const { return m_fromCanvas; }
    /// The root canvas this element was laid out under; nullptr before the first pass or when
    /// no active canvas is above it.
    Canvas* canvas() const;
    /// Bumped whenever the rect (size or pivot offset) changes; graphics rebuild their meshes.
    uint64_t rectVersion() const { return m_rectVersion; }
    bool laidOut() const { return m_laidOut; }

    // --- Screen queries (pixels, origin bottom-left) ---
    /// Corners bottom-left, top-left, top-right, bottom-right; false if not laid out or behind
    /// the canvas's camera.
    bool GetScreenCorners(std::array<Vec2, 4>& out) const;
    /// The rect's centre on the screen; false like GetScreenCorners.
    bool ScreenCenter(Vec2& out) const;
    /// The pivot (the object's world position) on the screen; false like GetScreenCorners.
    bool ScreenPivot(Vec2& out) const;
    /// The screen point on this rect's plane, in the own local space; false when the point's
    /// ray misses the plane or the canvas cannot map screen points.
    bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;

protected:
    void OnEnable() override;

private:
    friend class UISystem;

    /// Brings the anchored position in line with a Transform moved from outside.
    void SyncFromTransform() const;
    /// The anchor reference point the first layout pass will use, as far as it is known now.
    Vec2 ExpectedAnchorReference() const;
    /// A point of the own local plane on the screen; false like GetScreenCorners.
    bool LocalToScreen(Vec2 local, Vec2& out) const;
    /// One layout step, given the parent's results. Returns nothing; versions tell what changed.
    void Layout(const Rect& parentRect, uint64_t parentRectVersion, const Mat4& parentToCanvas,
                uint64_t parentMatrixVersion, Canvas* root);
    /// The root canvas's own rect, driven by the canvas (screen size, scaler).
    void LayoutAsRoot(const Rect& rootRect, Canvas* root);
    /// The rect data changed: this element is laid out again in the next pass.
    void MarkDirty();

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    mutable Vec2 m_anchoredPosition{0.0f};
    Vec2 m_sizeDelta{100.0f, 100.0f};

    // Layout cache.
    mutable bool m_dirty = true;
    bool m_laidOut = false;
    Rect m_rect;
    Vec2 m_anchorRef{0.0f};             ///< anchor reference point of the last pass, parent space
    Vec2 m_parentSize{0.0f};            ///< parent's size in the last pass (SetSize)
    mutable Vec2 m_writtenLocal{0.0f};  ///< x, y this component last wrote to the Transform
    mutable bool m_hasWritten = false;
    bool m_pendingLocal = false;  ///< SetLocalPosition before the first pass
    Vec3 m_seenPosition{0.0f};    ///< Transform values the matrix was built from
    Quat m_seenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 m_seenScale{1.0f};
    Mat4 m_toCanvas{1.0f};
    Mat4 m_fromCanvas{1.0f};
    uint64_t m_parentRectVersion = 0;
    uint64_t m_parentMatrixVersion = 0;
    uint64_t m_rectVersion = 0;
    uint64_t m_matrixVersion = 0;
    Ref<Canvas> m_canvas;
};

}  // namespace engine
