#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Material MaterialDesc::Build() const {
    Material m;
    m.SetColor(Material::kBaseColor, color);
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
    if (r.reading()) {
        m_sharedDirty = true;
        m_hasInstance = false;
    }
    // Snapshots show the colour on screen, which a material instance may have changed.
    Color drawn = r.writing() ? drawMaterial().GetColor(Material::kBaseColor) : Color{};
    r.Field("drawnColor", drawn, FieldUse::Runtime);
}

void MeshRenderer::BuildShared() const {
    if (!m_sharedDirty) return;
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

Aabb MeshRenderer::worldBounds() const {
    return PrimitiveMeshData(m_mesh).bounds.Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::OnEnable() {
    Runtime::Current().Get<RenderSystem>().Add(*this);
}

void MeshRenderer::OnDisable() {
    if (auto* rs = Runtime::Current().Find<RenderSystem>()) rs->Remove(*this);
}

}  // namespace engine
