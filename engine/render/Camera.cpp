/*
 * Converts between world points and render target pixels and picks the main camera among those
 * registered with the render system. Matrices are computed on each call from the transform and the
 * current target size, so a moved camera or resized target shows at once. Enabling registers the
 * camera and stores the serial that main uses to break ties; disabling removes it. The projections
 * are left-handed with clip depth from -1 to 1.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"

namespace engine {

void Camera::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("fieldOfView", m_fieldOfView);
    r.Field("nearClipPlane", m_nearClipPlane);
    r.Field("farClipPlane", m_farClipPlane);
    r.Field("orthographic", m_orthographic);
    r.Field("orthographicSize", m_orthographicSize);
    r.Field("clearColor", m_clearColor);
    r.Field("clearFlags", m_clearFlags);
    r.Field("depth", m_depth);
    r.Field("isMain", m_isMain);
    r.Field("cullingMask", m_cullingMask);
    if (r.reading()) {
        // Authored values get the same limits as the setters.
        SetFieldOfView(m_fieldOfView);
        SetClipPlanes(m_nearClipPlane, m_farClipPlane);
        SetOrthographic(m_orthographic, m_orthographicSize);
    }
}

Camera* Camera::main() {
    Runtime* rt = Runtime::TryCurrent();
    RenderSystem* rs = rt ? rt->Find<RenderSystem>() : nullptr;
    if (!rs) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : rs->cameras()) {
        if (!c->m_isMain && !c->gameObject().CompareTag("MainCamera")) continue;
        // With depths 0, 0 and -1 the last one wins; between the two zeros, the lower serial does.
        if (!best || c->m_depth < best->m_depth ||
            (c->m_depth == best->m_depth && c->m_enableSerial < best->m_enableSerial))
            best = c;
    }
    return best;
}

void Camera::SetFieldOfView(float degrees) {
    // Clamping would let NaN through, hence the finite test first: 200 becomes 179, while NaN and
    // infinity become 60.
    m_fieldOfView = std::isfinite(degrees) ? std::clamp(degrees, 1.0f, 179.0f) : 60.0f;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // The near plane is settled first because the far plane is judged against it: (-1, 0) becomes
    // 0.01 and 1.01. Far therefore stays beyond near, as the projection's division by their
    // difference requires.
    if (!std::isfinite(nearPlane) || nearPlane <= 0.0f) nearPlane = 0.01f;
    if (!std::isfinite(farPlane) || farPlane <= nearPlane) farPlane = nearPlane + 1.0f;
    m_nearClipPlane = nearPlane;
    m_farClipPlane = farPlane;
}

void Camera::SetOrthographic(bool orthographic, float size) {
    m_orthographic = orthographic;
    m_orthographicSize = (std::isfinite(size) && size > 0.0f) ? size : 5.0f;
}

int Camera::pixelWidth() const {
    return CurrentRenderTargetSize().width;
}
int Camera::pixelHeight() const {
    return CurrentRenderTargetSize().height;
}

float Camera::aspect() const {
    const RenderTargetSize s = CurrentRenderTargetSize();
    // A target without height gives 1 instead of a division by zero.
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    if (m_orthographic) {
        // The size is half the view height: size 5 at aspect 2 shows 20 units across and 10 up.
        const float h = m_orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, m_nearClipPlane, m_farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(m_fieldOfView), aspect, m_nearClipPlane,
                                 m_farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const RenderTargetSize s = CurrentRenderTargetSize();
    const float a = s.height > 0 ? static_cast<float>(s.width) / s.height : 1.0f;
    const Vec4 clip = projectionMatrix(a) * viewMatrix() * Vec4(world, 1.0f);
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vec2 ndc{clip.x / w, clip.y / w};
    const Transform& t = transform();
    // Maps -1..1 to pixels, so 0 on a 1920-wide target is 960. z is a distance in world units
    // rather than clip depth, so the result can be passed back to ScreenToWorld.
    return {(ndc.x * 0.5f + 0.5f) * s.width, (ndc.y * 0.5f + 0.5f) * s.height,
            glm::dot(world - t.position(), t.forward())};
}

Vec3 Camera::ScreenToWorld(const Vec3& screen) const {
    const RenderTargetSize s = CurrentRenderTargetSize();
    const float a = s.height > 0 ? static_cast<float>(s.width) / s.height : 1.0f;
    const float nx = s.width > 0 ? screen.x / s.width * 2.0f - 1.0f : 0.0f;
    const float ny = s.height > 0 ? screen.y / s.height * 2.0f - 1.0f : 0.0f;
    Vec3 local;
    if (m_orthographic) {
        local = {nx * m_orthographicSize * a, ny * m_orthographicSize, screen.z};
    } else {
        // Undoes the projection without inverting a matrix: at distance z the view reaches tan(fov
        // / 2) * z above its centre. With 90 degrees and z = 10, the top edge (ny = 1) lies 10
        // units up. The orthographic branch needs no such scaling by z.
        const float halfH = std::tan(glm::radians(m_fieldOfView) * 0.5f);
        local = {nx * halfH * a * screen.z, ny * halfH * screen.z, screen.z};
    }
    const Transform& t = transform();
    // Applies rotation and position but no scale, so z remains a world distance on a scaled
    // object.
    return t.position() + t.rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    // Two points one unit of depth apart give the direction: they spread from the eye in
    // perspective and run parallel to forward in orthographic. The origin lies on the near plane,
    // not at the eye.
    const Vec3 origin = ScreenToWorld({screen, m_nearClipPlane});
    const Vec3 through = ScreenToWorld({screen, m_nearClipPlane + 1.0f});
    return {origin, glm::normalize(through - origin)};
}

void Camera::OnEnable() {
    // Each enabling stores a new serial, so a camera switched off and on again loses its earlier
    // place among equal depths.
    m_enableSerial = Runtime::Current().Get<RenderSystem>().Add(*this);
}

void Camera::OnDisable() {
    // Find may yield null, in which case there is no list to leave.
    if (auto* rs = Runtime::Current().Find<RenderSystem>()) rs->Remove(*this);
}

}  // namespace engine
