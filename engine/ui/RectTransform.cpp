#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace engine {

void RectTransform::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("anchorMin", m_anchorMin);
    r.Field("anchorMax", m_anchorMax);
    r.Field("pivot", m_pivot);
    r.Field("anchoredPosition", m_anchoredPosition);
    r.Field("sizeDelta", m_sizeDelta);
    if (r.writing()) {
        Vec2 size = m_rect.size();
        r.Field("size", size, FieldUse::Runtime);
    } else {
        Vec2 unused{0.0f};
        r.Field("size", unused, FieldUse::Runtime);
        // Values read from an asset replace whatever the layout had derived.
        MarkDirty();
        m_hasWritten = false;
    }
}

void RectTransform::OnEnable() {
    MarkDirty();
    // Layout is a per-frame pass; the UI system must exist for it to run.
    Runtime::Current().Get<UISystem>();
}

void RectTransform::SyncFromTransform() const {
    if (!m_hasWritten) return;
    const Vec3 lp = transform().localPosition();
    if (lp.x == m_writtenLocal.x && lp.y == m_writtenLocal.y) return;
    // Moved from outside (a tween, SetParent keeping the world pose): the anchored position
    // follows, measured from the anchor reference the move was made against.
    m_anchoredPosition = Vec2(lp.x, lp.y) - m_anchorRef;
    m_writtenLocal = Vec2(lp.x, lp.y);
    m_dirty = true;  // the Transform's move has marked the object already
}

Vec2 RectTransform::anchoredPosition() const {
    SyncFromTransform();
    return m_anchoredPosition;
}

void RectTransform::MarkDirty() {
    m_dirty = true;
    transform().MarkChanged(Transform::kPlacementChanged);
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (v == m_anchorMin) return;
    m_anchorMin = v;
    MarkDirty();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    if (v == m_anchorMax) return;
    m_anchorMax = v;
    MarkDirty();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == m_anchorMin && max == m_anchorMax) return;
    m_anchorMin = min;
    m_anchorMax = max;
    MarkDirty();
}

void RectTransform::SetPivot(Vec2 v) {
    if (v == m_pivot) return;
    m_pivot = v;
    MarkDirty();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    SyncFromTransform();
    if (v == m_anchoredPosition) return;
    m_anchoredPosition = v;
    MarkDirty();
    if (m_hasWritten) {
        // Keep the Transform current now, so that world positions read before the next pass
        // already show the move.
        const Vec2 local = m_anchorRef + v;
        const Vec3 lp = transform().localPosition();
        transform().SetLocalPosition({local.x, local.y, lp.z});
        m_writtenLocal = local;
    }
}

void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == m_sizeDelta) return;
    m_sizeDelta = v;
    MarkDirty();
}

void RectTransform::SetSize(Vec2 size) {
    // In a parent 400 wide with anchors at 0.25 and 0.75, the anchors' share is 200, so a wanted
    // width of 250 stores a sizeDelta of 50. Before the first pass the parent size is zero and the
    // full size is stored.
    SetSizeDelta(size - m_parentSize * (m_anchorMax - m_anchorMin));
}

void RectTransform::Stretch() {
    SetAnchors(Vec2(0.0f), Vec2(1.0f));
    SetSizeDelta(Vec2(0.0f));
    SetAnchoredPosition(Vec2(0.0f));
}

Vec3 RectTransform::localPosition() const {
    SyncFromTransform();
    const Vec3 lp = transform().localPosition();
    if (m_hasWritten || m_pendingLocal) return lp;
    // Never laid out (hidden since it was built): the Transform still holds the asset's x and
    // y of 0, so answer where the first pass will put the pivot instead.
    const Vec2 local = ExpectedAnchorReference() + m_anchoredPosition;
    return {local.x, local.y, lp.z};
}

Vec2 RectTransform::ExpectedAnchorReference() const {
    // The parent's last rect when it has one; otherwise a parent of no size at its own pivot,
    // which is exact for the usual centred anchors.
    Rect parentRect{0.0f, 0.0f, 0.0f, 0.0f};
    if (const Transform* parent = transform().parent())
        if (const auto* rect = parent->gameObject().GetComponent<RectTransform>())
            if (rect->m_laidOut) parentRect = rect->m_rect;
    const Vec2 span = m_anchorMax - m_anchorMin;
    return parentRect.min() + parentRect.size() * (m_anchorMin + span * m_pivot);
}

void RectTransform::SetLocalPosition(const Vec3& p) {
    transform().SetLocalPosition(p);
    SyncFromTransform();
    // No anchor reference exists yet, so the position waits in the Transform until Layout can
    // convert it. Until then it takes precedence over m_anchoredPosition.
    if (!m_hasWritten) m_pendingLocal = true;
}

Canvas* RectTransform::canvas() const {
    return m_canvas.get();
}

void RectTransform::Layout(const Rect& parentRect, uint64_t parentRectVersion,
                           const Mat4& parentToCanvas, uint64_t parentMatrixVersion, Canvas* root) {
    // Must come first: it can set m_dirty, and the position written below would otherwise
    // overwrite a move made from outside.
    SyncFromTransform();
    if (m_canvas.get() != root) m_canvas = root;
    Transform& t = transform();
    if (m_dirty || !m_laidOut || parentRectVersion != m_parentRectVersion) {
        const Vec2 parentSize = parentRect.size();
        const Vec2 span = m_anchorMax - m_anchorMin;
        // A sizeDelta more negative than the anchors' share gives size zero, so the rect is never
        // inverted.
        const Vec2 size = glm::max(parentSize * span + m_sizeDelta, Vec2(0.0f));
        // The pivot picks the point between the anchors: with a parent from x = -200, 400 wide,
        // anchors 0 and 1 and pivot 0.25, the reference is -200 + 100 = -100.
        const Vec2 anchorRef = parentRect.min() + parentSize * (m_anchorMin + span * m_pivot);
        if (m_pendingLocal) {
            const Vec3 lp = t.localPosition();
            m_anchoredPosition = Vec2(lp.x, lp.y) - anchorRef;
            m_pendingLocal = false;
        }
        // The pivot is the local origin: pivot (0.5, 0) and size 100 by 40 give a rect from (-50,
        // 0).
        const Rect rect{-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
        // A plain move leaves the rect equal and its version alone, so meshes and child rects stay
        // valid; the children learn of the move through the matrix version.
        if (!m_laidOut || !(rect == m_rect)) {
            m_rect = rect;
            m_rectVersion = UISystem::NextVersion();
        }
        m_anchorRef = anchorRef;
        m_parentSize = parentSize;
        m_parentRectVersion = parentRectVersion;
        const Vec2 local = anchorRef + m_anchoredPosition;
        const Vec3 lp = t.localPosition();
        if (lp.x != local.x || lp.y != local.y) t.SetLocalPosition({local.x, local.y, lp.z});
        // Recorded even when the write was skipped, because SyncFromTransform compares against it.
        m_writtenLocal = local;
        m_hasWritten = true;
        m_dirty = false;
        m_laidOut = true;
    }
    // Checked apart from the rect, since rotation, scale and z can change on the Transform without
    // setting m_dirty.
    const Vec3& p = t.localPosition();
    const Quat& q = t.localRotation();
    const Vec3& s = t.localScale();
    if (m_matrixVersion == 0 || parentMatrixVersion != m_parentMatrixVersion ||
        p != m_seenPosition || q != m_seenRotation || s != m_seenScale) {
        // Applied right to left: scale, rotation, translation, then the parent's matrix.
        m_toCanvas = parentToCanvas * glm::translate(Mat4(1.0f), p) * glm::mat4_cast(q) *
                     glm::scale(Mat4(1.0f), s);
        // A zero scale flattens the element: nothing can hit it, so an all-zero inverse is
        // as good as any and keeps NaNs out of raycasts.
        const float det = glm::determinant(m_toCanvas);
        m_fromCanvas =
            (std::isfinite(det) && std::abs(det) > 1e-12f) ? glm::inverse(m_toCanvas) : Mat4(0.0f);
        m_seenPosition = p;
        m_seenRotation = q;
        m_seenScale = s;
        m_parentMatrixVersion = parentMatrixVersion;
        m_matrixVersion = UISystem::NextVersion();
    }
}

// The root's local space is canvas space itself, so both matrices are the identity and there is no
// parent to measure against.
void RectTransform::LayoutAsRoot(const Rect& rootRect, Canvas* root) {
    if (m_canvas.get() != root) m_canvas = root;
    if (!m_laidOut || !(rootRect == m_rect)) {
        m_rect = rootRect;
        m_rectVersion = UISystem::NextVersion();
    }
    m_parentSize = rootRect.size();
    m_laidOut = true;
    m_dirty = false;
    m_hasWritten = false;  // the canvas places its own Transform
    // The version moves only when the matrix really changes; bumping it in each pass would make
    // the children rebuild their matrices every time.
    if (m_matrixVersion == 0 || m_toCanvas != Mat4(1.0f)) {
        m_toCanvas = Mat4(1.0f);
        m_fromCanvas = Mat4(1.0f);
        m_matrixVersion = UISystem::NextVersion();
    }
}

bool RectTransform::GetScreenCorners(std::array<Vec2, 4>& out) const {
    const Canvas* c = canvas();
    if (!m_laidOut || !c || !c->mapped()) return false;
    const Rect& r = m_rect;
    const Vec2 local[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    const bool world = c->renderMode() == RenderMode::WorldSpace;
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = c->CanvasToScreen(Vec3(m_toCanvas * Vec4(local[i], 0.0f, 1.0f)));
        // One corner behind the camera fails the whole query. Earlier corners may already be in
        // out by then, so read it only after true.
        if (world && p.z <= 0.0f) return false;
        out[i] = Vec2(p.x, p.y);
    }
    return true;
}

bool RectTransform::ScreenCenter(Vec2& out) const {
    return LocalToScreen(m_rect.center(), out);
}

bool RectTransform::ScreenPivot(Vec2& out) const {
    return LocalToScreen(Vec2(0.0f), out);
}

bool RectTransform::LocalToScreen(Vec2 local, Vec2& out) const {
    const Canvas* c = canvas();
    if (!m_laidOut || !c || !c->mapped()) return false;
    const Vec3 p = c->CanvasToScreen(Vec3(m_toCanvas * Vec4(local, 0.0f, 1.0f)));
    if (c->renderMode() == RenderMode::WorldSpace && p.z <= 0.0f) return false;
    out = Vec2(p.x, p.y);
    return true;
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
    const Canvas* c = canvas();
    if (!m_laidOut || !c) return false;
    Ray ray;
    if (!c->ScreenToCanvasRay(screen, ray)) return false;
    // In local space the rect lies on the plane z = 0, which reduces the hit to one division. The
    // direction has w = 0 so that translation does not affect it.
    const Vec3 o = Vec3(m_fromCanvas * Vec4(ray.origin, 1.0f));
    const Vec3 d = Vec3(m_fromCanvas * Vec4(ray.direction, 0.0f));
    // Also rejects elements flattened by a zero scale, whose all-zero inverse makes d.z zero.
    if (std::abs(d.z) < 1e-9f) return false;  // the ray runs along the plane
    // Solves o.z + t * d.z = 0: an origin at z = 10 with direction z = -2 meets the plane at t =
    // 5.
    const float t = -o.z / d.z;
    // Screen canvases are seen orthographically: the whole line counts. A world canvas behind
    // the camera is not hit.
    if (c->renderMode() == RenderMode::WorldSpace && t < 0.0f) return false;
    const Vec3 p = o + d * t;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = Vec2(p.x, p.y);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    // The order matters: local is set only when the first call succeeds.
    return ScreenPointToLocal(screen, local) && m_rect.Contains(local);
}

}  // namespace engine
