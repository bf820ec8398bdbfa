/*
 * Turns authored materials and shape settings into what the render system draws. Material
 * descriptions are built into shared materials on demand, and a private copy of the first takes
 * over once a caller asks to edit it. Shape settings split in two: angle and segments pick a
 * generated mesh, while radius and size go into the draw matrix. Enabling and disabling register
 * and unregister the renderer.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Material MaterialDesc::Build() const {
    Material m;
    m.SetColor(Material::kBaseColor, color);
    // Named colours come after the base, so an entry named like Material::kBaseColor replaces
    // `color`.
    for (const NamedColor& c : colors) m.SetColor(c.name, c.value);
    m.translucent = translucent;
    return m;
}

void MeshRenderer::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("mesh", m_mesh);
    r.Field("materials", m_materials);
    r.Field("castShadow", m_castShadow);
    r.Field("translucent", m_translucent);
    // `mesh` is handled above, so on load the new kind decides which shape fields are read.
    if (m_mesh == PrimitiveMesh::Sector) {
        r.Field("radius", m_radius);
        r.Field("angle", m_angle);
        r.Field("segments", m_segments);
    } else if (m_mesh == PrimitiveMesh::Rectangle) {
        r.Field("size", m_size);
    }
    if (r.reading()) {
        m_sharedDirty = true;
        m_hasInstance = false;
        // The setters clamp the loaded values and reset the cached variant.
        SetAngle(m_angle);
        SetSegments(m_segments);
    }
    // Snapshots show the colour on screen, which a material instance may have changed.
    Color drawn = r.writing() ? drawMaterial().GetColor(Material::kBaseColor) : Color{};
    r.Field("drawnColor", drawn, FieldUse::Runtime);
}

void MeshRenderer::BuildShared() const {
    if (!m_sharedDirty) return;
    // A rebuild destroys the old elements, so references from sharedMaterial() must not be kept
    // across it.
    m_shared.clear();
    for (const MaterialDesc& d : m_materials) m_shared.push_back(d.Build());
    if (m_shared.empty()) m_shared.push_back(MaterialDesc{}.Build());
    m_sharedDirty = false;
}

Material& MeshRenderer::material() {
    if (!m_hasInstance) {
        m_instance = sharedMaterial(0);
        m_hasInstance = true;
    }
    return m_instance;
}

const Material& MeshRenderer::sharedMaterial(size_t index) const {
    BuildShared();
    return m_shared[index < m_shared.size() ? index : 0];
}

void MeshRenderer::SetMaterials(std::vector<MaterialDesc> materials) {
    m_materials = std::move(materials);
    m_sharedDirty = true;
    m_hasInstance = false;
}

const Material& MeshRenderer::drawMaterial() const {
    return m_hasInstance ? m_instance : sharedMaterial(0);
}

void MeshRenderer::SetAngle(float degrees) {
    m_angle = std::isfinite(degrees) ? std::clamp(degrees, 0.1f, 360.0f) : 90.0f;
    m_variant = 0;
}

void MeshRenderer::SetSegments(int segments) {
    m_segments = std::clamp(segments, 1, 256);
    m_variant = 0;
}

uint16_t MeshRenderer::meshVariant() const {
    if (m_mesh != PrimitiveMesh::Sector) return 0;
    // Variant ids start at 1, which leaves 0 free to mean "not looked up yet".
    if (m_variant == 0) m_variant = SectorVariant(m_angle, m_segments);
    return m_variant;
}

Mat4 MeshRenderer::drawMatrix() const {
    const Mat4& world = transform().localToWorldMatrix();
    switch (m_mesh) {
        case PrimitiveMesh::Sector:
            // Sizing by matrix lets sectors of any radius share one mesh; a y scale of 1 leaves
            // their height above the floor alone.
            return glm::scale(world, Vec3(m_radius, 1.0f, m_radius));
        case PrimitiveMesh::Rectangle:
            return glm::scale(world, Vec3(m_size.x, 1.0f, m_size.y));
        default:
            return world;
    }
}

Aabb MeshRenderer::worldBounds() const {
    return MeshDataOf(m_mesh, meshVariant()).bounds.Transformed(drawMatrix());
}

void MeshRenderer::OnEnable() {
    Runtime::Current().Get<RenderSystem>().Add(*this);
}

void MeshRenderer::OnDisable() {
    if (auto* rs = Runtime::Current().Find<RenderSystem>()) rs->Remove(*this);
}

}  // namespace engine
