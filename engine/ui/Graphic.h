#pragma once
// Graphic: the base of what a canvas draws and raycasts hit (Image, Text).
//
// A graphic draws while it is enabled and its object is active under an enabled canvas; a
// disabled graphic is neither drawn nor hit by raycasts. Its mesh is rebuilt only when its
// properties or its rect change.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class RectTransform;
class Canvas;

class Graphic : public Behaviour {
public:
    /// Name for references to any graphic ("targetGraphic": "Background").
    static constexpr const char* kTypeName = "Graphic";

    void Reflect(Reflector& r) override;

    const Color& color() const { return m_color; }
    void SetColor(const Color& c);
    /// Whether raycasts (taps) hit this graphic.
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value);
    /// Multiplied into the colour when drawn; set by the widget that uses this graphic as its
    /// target (a button's pressed or disabled colour). Not authored, not part of color().
    const Color& tint() const { return m_tint; }
    void SetTint(const Color& c) { m_tint = c; }

    /// The RectTransform of the object; added when the graphic wakes if the object has none.
    RectTransform* rectTransform() const;
    /// The mesh for the current rect, rebuilt if stale.
    const UIMesh& mesh();
    void SetMeshDirty() { m_meshDirty = true; }

    /// Finer hit test for a point inside the rect (own local space); the default takes all.
    virtual bool HitTest(Vec2 localPoint) const { return true; }

protected:
    void Awake() override;
    /// Fills `out` (cleared) for the current rect().
    virtual void BuildMesh(UIMesh& out) = 0;
    /// Whether the mesh must be rebuilt for reasons the graphic tracks itself (a glyph atlas
    /// that was cleared).
    virtual bool MeshStale() const { return false; }

private:
    Color m_color{};
    Color m_tint{};
    bool m_raycastTarget = true;
    bool m_meshDirty = true;
    uint64_t m_meshRectVersion = 0;
    UIMesh m_mesh;
    mutable Ref<RectTransform> m_rect;
};

}  // namespace engine
