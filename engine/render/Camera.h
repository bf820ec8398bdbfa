#pragma once
// Camera: renders the scene from its object's pose, looking along its forward (+Z), with +X to
// the right of the picture. Virtual cameras and the camera brain drive its transform and field of
// view. Screen points are pixels of the render target (see RenderTarget.h), origin bottom-left;
// the aspect of the projection is that of the render target.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/Ray.h"

namespace engine {

enum class CameraClear : uint8_t {
    SolidColor,  ///< colour and depth
    DepthOnly,   ///< draws over what earlier cameras drew
    Nothing,
};

class Camera : public Behaviour {
    ENGINE_COMPONENT(Camera)
public:
    void Reflect(Reflector& r) override;

    /// The live camera flagged `isMain` (or tagged "MainCamera") of lowest depth, earliest
    /// enabled among equals; nullptr when there is none.
    static Camera* main();

    float fieldOfView() const { return m_fieldOfView; }  ///< vertical, degrees
    void SetFieldOfView(float degrees);                  ///< clamped to 1..179
    float nearClipPlane() const { return m_nearClipPlane; }
    float farClipPlane() const { return m_farClipPlane; }
    void SetClipPlanes(float nearPlane, float farPlane);
    bool orthographic() const { return m_orthographic; }
    float orthographicSize() const { return m_orthographicSize; }  ///< half the view height
    void SetOrthographic(bool orthographic, float size);
    const Color& clearColor() const { return m_clearColor; }
    void SetClearColor(const Color& c) { m_clearColor = c; }
    CameraClear clearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClear flags) { m_clearFlags = flags; }
    float depth() const { return m_depth; }  ///< lower depths render first
    void SetDepth(float depth) { m_depth = depth; }
    bool isMain() const { return m_isMain; }
    void SetMain(bool isMain) { m_isMain = isMain; }
    /// Bit i set: the camera draws objects (meshes, particles, canvases seen through it) on
    /// render layer i. Everything by default; a UI camera keeps only 1 << kUILayer and the
    /// world camera drops it.
    uint32_t cullingMask() const { return m_cullingMask; }
    void SetCullingMask(uint32_t mask) { m_cullingMask = mask; }
    bool DrawsLayer(int32_t layer) const {
        return layer >= 0 && layer < 32 && ((m_cullingMask >> layer) & 1u) != 0;
    }

    /// Render target size in pixels and its width / height.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const { return projectionMatrix(aspect()); }
    Mat4 projectionMatrix(float aspect) const;

    /// x, y: screen pixels (origin bottom-left); z: distance in front of the camera along its
    /// forward (negative behind it, where x and y are meaningless).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    /// The world point at screen pixel (x, y) and distance z in front of the camera.
    Vec3 ScreenToWorld(const Vec3& screen) const;
    /// The ray from the near plane through a screen pixel, away from the camera.
    Ray ScreenPointToRay(const Vec2& screen) const;

    /// Order in which this camera was last enabled; the render system keeps it.
    uint64_t enableSerial() const { return m_enableSerial; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_fieldOfView = 60.0f;
    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000.0f;
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    Color m_clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClear m_clearFlags = CameraClear::SolidColor;
    float m_depth = 0.0f;
    bool m_isMain = false;
    uint32_t m_cullingMask = 0xffffffffu;
    uint64_t m_enableSerial = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CameraClear, "SolidColor", "DepthOnly", "Nothing");
