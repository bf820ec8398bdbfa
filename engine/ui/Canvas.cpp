/*
 * Keeps a canvas's settings, registers it with the UI system while it is enabled, and converts
 * between canvas space and screen pixels. The conversions read matrices, a mapped flag and an
 * event camera that the layout pass writes, so they answer for the last pass: a mode or camera set
 * since then reaches the matrices only with the next one. Sorting and root queries walk the
 * Transform parents instead.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("renderMode", m_renderMode);
    r.Field("worldCamera", m_worldCamera);
    r.Field("planeDistance", m_planeDistance);
    r.Field("sortingOrder", m_sortingOrder);
    r.Field("overrideSorting", m_overrideSorting);
    r.Field("depthTest", m_depthTest);
    // The negated test also catches NaN, which fails every comparison. A loaded 0, -5 or NaN
    // becomes 100, the member's initial value, whereas the setter keeps the previous distance.
    if (r.reading() && !(std::isfinite(m_planeDistance) && m_planeDistance > 0.0f))
        m_planeDistance = 100.0f;
    if (r.reading()) transform().MarkChanged(Transform::kContentChanged);
}

void Canvas::SetOverrideSorting(bool value) {
    if (value == m_overrideSorting) return;
    m_overrideSorting = value;
    // Whether it is a layer of its own is decided by walking its root's tree.
    transform().MarkChanged(Transform::kContentChanged);
}

void Canvas::Awake() {
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Runtime& rt = Runtime::Current();
    rt.Get<UISystem>().Register(*this);
    // A canvas is what makes UI input meaningful: taps start flowing once one exists.
    rt.Get<EventSystem>();
}

void Canvas::OnDisable() {
    // Find can return null, and then there is nothing to unregister from.
    if (UISystem* ui = Runtime::Current().Find<UISystem>()) ui->Unregister(*this);
}

Camera* Canvas::worldCamera() const {
    return m_worldCamera.get();
}

void Canvas::SetWorldCamera(Camera* camera) {
    m_worldCamera = camera;
}

void Canvas::SetPlaneDistance(float distance) {
    if (!(std::isfinite(distance) && distance > 0.0f)) {
        Log::Line("canvas '", gameObject().name(), "': plane distance ", distance,
                  " must be positive; kept ", m_planeDistance);
        return;
    }
    m_planeDistance = distance;
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas never counts itself; a disabled or inactive canvas above
    // does not count either.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled())
            return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Runs to the top without stopping, so the last match wins: with enabled canvases A over B
    // over C, a call on C gives A. With none above, the canvas is its own root.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled())
            root = c;
    return root;
}

Camera* Canvas::eventCamera() const {
    return m_eventCamera.get();
}

Vec3 Canvas::CanvasToScreen(const Vec3& canvasPoint) const {
    const Vec4 d = m_canvasToDraw * Vec4(canvasPoint, 1.0f);
    if (m_renderMode != RenderMode::WorldSpace) return {d.x, d.y, 0.0f};
    const Camera* cam = m_eventCamera.get();
    // A negative z reads as behind the camera, so callers can tell that there is no usable screen
    // point.
    if (!cam) return {0.0f, 0.0f, -1.0f};
    return cam->WorldToScreenPoint(Vec3(d));
}

bool Canvas::ScreenToCanvasRay(Vec2 screen, Ray& out) const {
    return ScreenToCanvasRay(screen, nullptr, out);
}

bool Canvas::ScreenToCanvasRay(Vec2 screen, const Camera* camera, Ray& out) const {
    if (!m_mapped) return false;
    if (m_renderMode != RenderMode::WorldSpace) {
        // Orthographic: a line through the pixel along the canvas's z axis.
        out.origin = Vec3(m_drawToCanvas * Vec4(screen, 0.0f, 1.0f));
        out.direction = Vec3(0.0f, 0.0f, 1.0f);
        return true;
    }
    const Camera* cam = camera ? camera : m_eventCamera.get();
    if (!cam) return false;
    const Ray world = cam->ScreenPointToRay(screen);
    // w = 1 lets the matrix's translation move the origin; w = 0 below keeps it out of the
    // direction. The direction still takes on the matrix's scale, so its length is generally not
    // 1.
    out.origin = Vec3(m_drawToCanvas * Vec4(world.origin, 1.0f));
    out.direction = Vec3(m_drawToCanvas * Vec4(world.direction, 0.0f));
    return true;
}

}  // namespace engine
