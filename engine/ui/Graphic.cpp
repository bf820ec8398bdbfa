/*
 * Keeps a graphic's mesh cached and rebuilds it on request, when it was marked dirty, the rect's
 * version moved on or the subclass reports it stale. Changes that affect the draw lists are
 * announced through the transform instead.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("color", m_color);
    r.Field("raycastTarget", m_raycastTarget);
    // Only loading changes the fields; writing them out must not trigger a rebuild.
    if (r.reading()) {
        m_meshDirty = true;
        transform().MarkChanged(Transform::kContentChanged);
    }
}

void Graphic::SetRaycastTarget(bool value) {
    if (value == m_raycastTarget) return;
    m_raycastTarget = value;
    // The draw lists carry which graphics take raycasts.
    transform().MarkChanged(Transform::kContentChanged);
}

void Graphic::Awake() {
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Graphic::SetColor(const Color& c) {
    m_color = c;
}

RectTransform* Graphic::rectTransform() const {
    // Looked up again whenever the reference is empty.
    if (!m_rect) m_rect = gameObject().GetComponent<RectTransform>();
    return m_rect.get();
}

const UIMesh& Graphic::mesh() {
    RectTransform* rt = rectTransform();
    // Without a rect the version counts as 0 and the mesh stays empty.
    const uint64_t version = rt ? rt->rectVersion() : 0;
    if (m_meshDirty || version != m_meshRectVersion || MeshStale()) {
        m_mesh.Clear();
        if (rt) BuildMesh(m_mesh);
        m_meshDirty = false;
        m_meshRectVersion = version;
    }
    return m_mesh;
}

}  // namespace engine
