#pragma once
// Canvas: the root of a tree of UI elements, and the layer they draw in.
//
// Render modes:
//   ScreenSpaceOverlay  covers the screen; drawn last, over every camera's picture.
//   ScreenSpaceCamera   covers the screen; placed `planeDistance` in front of `worldCamera` (its
//                       Transform follows the camera, so the elements have world positions).
//                       Flat elements land on the same pixels as in an overlay; the UI is drawn
//                       orthographically, so tilts about x or y show no perspective. Without a
//                       camera it behaves as an overlay.
//   WorldSpace          a rectangle in the world (a label over a character): its size is its own
//                       RectTransform's, its pose the Transform's; seen through `worldCamera`, or
//                       the main camera when none is set.
//
// A screen canvas's rect is the screen divided by the scale factor of a CanvasScaler on the same
// object (1 without one): 720 × 1280 canvas units on any screen with the default scaler.
//
// Canvases draw in ascending `sortingOrder`; equal orders draw in hierarchy order. Raycasts see
// the same order reversed. A canvas below another canvas is part of its parent's layer (same
// mode, camera and order) unless `overrideSorting` is set: then it is a layer of its own with its
// own sortingOrder, in its parent's mode and camera.
//
// Cameras: a canvas seen through a camera (camera mode, world mode) is drawn right after that
// camera's 3-D pass, and only when the camera's culling mask holds the root canvas object's
// render layer; an overlay draws after every camera whatever its layer. A world-space canvas
// with `depthTest` is hidden where the camera's meshes are nearer (a label behind a wall);
// without it, it draws over them.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/Ray.h"
#include "engine/ui/Rect.h"

namespace engine {

class Camera;
class CanvasScaler;
class RectTransform;
class UISystem;
enum class ScaleMode : uint8_t;

enum class RenderMode : uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public Behaviour {
    ENGINE_COMPONENT(Canvas)
public:
    void Reflect(Reflector& r) override;

    RenderMode renderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode) { m_renderMode = mode; }
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);
    float planeDistance() const { return m_planeDistance; }
    void SetPlaneDistance(float distance);
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    bool overrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool value);
    /// World-space canvases only: tested against the depth of the camera's meshes.
    bool depthTest() const { return m_depthTest; }
    void SetDepthTest(bool value) { m_depthTest = value; }

    /// No enabled canvas above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    // --- Mapping, valid after a layout pass (root canvases) ---
    /// Pixels per canvas unit for screen canvases; 1 for world canvases.
    float scaleFactor() const { return m_scaleFactor; }
    /// The camera the canvas is seen through for events and the link hit test: the world
    /// camera in camera mode, the world camera or the main camera in world mode, nullptr for
    /// an overlay (and for camera mode without a camera).
    Camera* eventCamera() const;
    /// Whether the last pass could map this canvas to the screen (a world canvas needs a
    /// camera).
    bool mapped() const { return m_mapped; }
    /// Canvas-space point to screen pixels; z is the distance in front of the camera for world
    /// canvases and 0 for screen canvases.
    Vec3 CanvasToScreen(const Vec3& canvasPoint) const;
    /// The ray through a screen pixel, in this canvas's local space (not normalised).
    bool ScreenToCanvasRay(Vec2 screen, Ray& out) const;
    /// The same seen through `camera` (world canvases; nullptr: the event camera).
    bool ScreenToCanvasRay(Vec2 screen, const Camera* camera, Ray& out) const;
    /// Canvas space to the space vertices are drawn in (screen pixels for screen canvases,
    /// world for world canvases), and that space to clip space.
    const Mat4& canvasToDraw() const { return m_canvasToDraw; }
    const Mat4& drawToClip() const { return m_drawToClip; }
    /// Screen size in pixels the last pass used.
    Vec2 screenSize() const { return m_screenSize; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;

    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_worldCamera;
    float m_planeDistance = 100.0f;
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
    bool m_depthTest = false;

    /// Everything the screen mapping is made from: a pass whose inputs equal the last one's
    /// keeps the mapping as it is.
    struct MappingInputs {
        Vec2 screen{-1.0f};
        RenderMode mode = RenderMode::ScreenSpaceOverlay;
        float planeDistance = 0.0f;
        const RectTransform* rect = nullptr;
        Vec2 size{0.0f}, pivot{0.0f};  ///< the rect's, for world canvases
        uint64_t pose = 0;             ///< the canvas Transform's world version after the pass
        const Camera* camera = nullptr;
        uint64_t cameraSerial = 0, cameraPose = 0;
        float fieldOfView = 0.0f, nearPlane = 0.0f, farPlane = 0.0f, orthographicSize = 0.0f;
        bool orthographic = false;
        const CanvasScaler* scaler = nullptr;
        bool scalerEnabled = false;
        ScaleMode scaleMode{};
        Vec2 referenceResolution{0.0f};
        float matchWidthOrHeight = 0.0f, scalerFactor = 0.0f;
        bool operator==(const MappingInputs&) const = default;
    };

    // Written by the layout pass.
    MappingInputs m_mappingInputs;
    Rect m_rootRect;  ///< the root rect the mapping gave
    float m_scaleFactor = 1.0f;
    bool m_mapped = false;
    bool m_warnedUnmapped = false;
    Vec2 m_screenSize{0.0f};
    Mat4 m_canvasToDraw{1.0f};
    Mat4 m_drawToCanvas{1.0f};
    Mat4 m_drawToClip{1.0f};
    Ref<Camera> m_eventCamera;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace");
