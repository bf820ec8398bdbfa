#pragma once
// MeshRenderer: draws a primitive mesh with the lit shader.
//
// Materials: the authored list (`materials`) is what sharedMaterial() returns. The first call of
// material() gives this renderer its own instance of material 0, a copy that it draws with from
// then on, so flashing one guard never recolours the others built from the same template.
// Primitives have one sub-mesh: material 0 is drawn; further materials are kept for reads.
//
// Floor shapes: with `mesh` Sector the renderer draws a fan of `radius` over `angle` degrees
// about the object's +Z, in `segments` triangles; with Rectangle a `size` (x, z) rectangle. Both
// lie flat in the object's XZ plane just above it; translucent ones are the floor decals (vision
// zones) and still batch by shape.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"

namespace engine {

/// One colour property of an authored material.
struct NamedColor {
    std::string name;
    Color value;
    void Reflect(Reflector& r) {
        r.Field("name", name);
        r.Field("value", value);
    }
};

/// An authored material: { "color": base colour, "translucent": bool, "colors": [ named ] }.
struct MaterialDesc {
    Color color;               ///< the base colour, property Material::kBaseColor
    bool translucent = false;  ///< alpha blended in the translucent pass
    std::vector<NamedColor> colors;

    void Reflect(Reflector& r) {
        r.Field("color", color);
        r.Field("translucent", translucent);
        r.Field("colors", colors);
    }
    Material Build() const;
};

class MeshRenderer : public Behaviour {
    ENGINE_COMPONENT(MeshRenderer)
public:
    void Reflect(Reflector& r) override;

    PrimitiveMesh mesh() const { return m_mesh; }
    void SetMesh(PrimitiveMesh mesh) { m_mesh = mesh; }

    // --- Floor shapes (Sector, Rectangle) ---
    float radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    float angle() const { return m_angle; }  ///< degrees, 0.1..360
    void SetAngle(float degrees);
    int segments() const { return m_segments; }  ///< 1..256
    void SetSegments(int segments);
    Vec2 size() const { return m_size; }
    void SetSize(Vec2 size) { m_size = size; }
    /// Which generated mesh draws this renderer (0 for every kind but Sector).
    uint16_t meshVariant() const;
    /// The object's matrix with the shape's size applied: what the mesh is drawn with.
    Mat4 drawMatrix() const;

    /// This renderer's own instance of material 0 (created from the shared one on first use).
    Material& material();
    /// Material `index` as authored; a white opaque material when there is none.
    const Material& sharedMaterial(size_t index = 0) const;
    size_t materialCount() const { return m_materials.size(); }
    /// Replaces the authored materials and drops the instance.
    void SetMaterials(std::vector<MaterialDesc> materials);
    /// What is drawn: the instance once it exists, else the shared material 0.
    const Material& drawMaterial() const;
    bool hasMaterialInstance() const { return m_hasInstance; }

    bool castShadow() const { return m_castShadow; }
    void SetCastShadow(bool cast) { m_castShadow = cast; }
    /// Drawn in the translucent pass: the flag or the drawn material says so.
    bool translucent() const { return m_translucent || drawMaterial().translucent; }
    void SetTranslucent(bool translucent) { m_translucent = translucent; }

    /// The mesh bounds in world space.
    Aabb worldBounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildShared() const;

    PrimitiveMesh m_mesh = PrimitiveMesh::Box;
    float m_radius = 1.0f;
    float m_angle = 90.0f;
    int32_t m_segments = 24;
    Vec2 m_size{1.0f, 1.0f};
    mutable uint16_t m_variant = 0;  ///< sector mesh for m_angle and m_segments, 0 until asked
    std::vector<MaterialDesc> m_materials;
    bool m_castShadow = false;
    bool m_translucent = false;

    mutable std::vector<Material> m_shared;  ///< built from m_materials on demand
    mutable bool m_sharedDirty = true;
    Material m_instance;
    bool m_hasInstance = false;
};

}  // namespace engine
