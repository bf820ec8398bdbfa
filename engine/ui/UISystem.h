#pragma once
// UISystem: the registry of canvases, the layout pass and the draw order of UI graphics.
//
// Each frame, after LateUpdate (so that what cameras and behaviours moved is in place), it lays
// out every enabled root canvas and rebuilds the layers that raycasts and drawing read. The event
// system runs the same pass before every raycast, so taps see the positions of this moment. A
// pass recomputes only elements whose data, Transform or ancestors changed; walking an unchanged
// tree only compares values.
//
// Drawing: in the renderer's overlay pass (after the 3-D scene, only while a GL context renders
// frames) the layers are batched and drawn by UIRendererGL. Headless runs lay out, raycast and
// dispatch events the same way and draw nothing.
//
// The layers hold plain pointers that stay valid until the next pass or the end of the frame,
// whichever comes first.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIBatch.h"

namespace engine {

class Behaviour;
class Canvas;
class Graphic;
class RectTransform;
class Transform;
class GameObject;
class UIRendererGL;

/// One graphic in draw order.
struct UIDrawItem {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    float alpha = 1.0f;  ///< product of the canvas groups above
    bool clipped = false;
    Rect clip;                 ///< screen pixels, when `clipped`
    bool raycastable = false;  ///< raycast target, and no group above blocks raycasts
};

/// A canvas's draw list: a root canvas, or a nested one with overrideSorting.
struct UILayer {
    Canvas* canvas = nullptr;  ///< whose sortingOrder places the layer
    Canvas* root = nullptr;    ///< the root canvas: mode, camera, mapping
    int sortingOrder = 0;
    /// The camera that draws the layer (in its camera pass), nullptr for an overlay.
    const Camera* drawCamera = nullptr;
    /// The draw camera's culling mask leaves out the root canvas's layer: not drawn.
    bool culled = false;
    std::vector<UIDrawItem> items;
};

class UISystem : public Subsystem {
public:
    UISystem();
    ~UISystem() override;

    /// After other subsystems' AfterLateUpdate (camera blends), so canvases follow cameras.
    int order() const override { return 1000; }
    void AfterLateUpdate(const TimeState& time) override;
    void EndOfFrame() override;
    void OnSceneUnloaded() override;

    /// Lays out every canvas and rebuilds the layers. Cheap when nothing changed.
    void UpdateLayout();
    /// Layers in draw order (back to front), as of the last UpdateLayout: the canvases of each
    /// camera in camera depth order, then the overlays; sortingOrder within each.
    const std::vector<UILayer>& layers() const { return m_layers; }
    /// Builds the batches of the current layers into batches() (laying out first when objects
    /// were destroyed since the last pass).
    void BuildBatches();
    const UIBatchList& batches() const { return m_batches; }

    /// Draw calls of the last frame's UI passes (0 headless).
    int drawCalls() const { return m_drawCalls; }

    /// Front-most active UI object named `name` under an enabled canvas, or nullptr.
    GameObject* FindShown(std::string_view name);

    /// Process-unique, increasing; layout versions come from here.
    static uint64_t NextVersion();

    // --- Canvas registry (Canvas::OnEnable / OnDisable) ---
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

private:
    struct Parent {
        Rect rect;
        uint64_t rectVersion = 0;
        const Mat4* toCanvas = nullptr;
        uint64_t matrixVersion = 0;
    };
    struct Context {
        Canvas* root = nullptr;
        size_t layer = 0;
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        bool clipped = false;
        Rect clip;
    };

    /// What the walk needs to know of a component, by its class.
    enum class Kind : uint8_t { Other, Rect, Canvas, Group, Mask, Graphic, Layout, Fitter };
    Kind KindOf(const Behaviour& b);
    Kind ClassifyKind(const Behaviour& b);
    static void SetCanvasToDraw(Canvas& canvas, const Mat4& canvasToDraw);
    bool PrepareCanvas(Canvas& canvas, Vec2 screen, Rect& rootRect);
    void Visit(GameObject& object, const Parent& parent, Context ctx);
    size_t NewLayer(Canvas* canvas, Canvas* root);
    /// Drops the layers from `keep` on into the spares.
    void RecycleLayers(size_t keep);

    /// A root canvas with its sibling indices from the scene root: the sort key of roots.
    struct RootKey {
        Canvas* canvas = nullptr;
        std::vector<int> path;
    };

    std::vector<Canvas*> m_canvases;
    std::vector<Canvas*> m_roots;
    std::vector<RootKey> m_rootKeys;  ///< kept between passes with their storage
    std::vector<UILayer> m_layers;
    std::vector<UILayer> m_spareLayers;  ///< emptied layers whose item lists keep their storage
    bool m_layersStale = true;           ///< objects may have been destroyed since the last pass
    size_t m_layerCount = 0;
    std::deque<Mat4> m_plainMatrices;  ///< objects without a RectTransform; the first
    size_t m_plainCount = 0;           ///< m_plainCount are this pass's
    std::vector<Graphic*> m_graphicScratch;
    std::unordered_map<const std::type_info*, Kind> m_kinds;
    struct KindSlot {
        const std::type_info* type = nullptr;
        Kind kind = Kind::Other;
    };
    std::array<KindSlot, 64> m_kindSlots{};  ///< in front of m_kinds
    size_t m_kindCount = 0;
    Vec2 m_screen{0.0f};  ///< render target size of the last pass
    UIBatchList m_batches;
    /// Draws the layers of `camera` (nullptr: the overlays), building the frame's batches
    /// first if this is the frame's first UI pass.
    void DrawPass(int width, int height, const Camera* camera);

    std::unique_ptr<UIRendererGL> m_renderer;
    bool m_rendererFailed = false;
    int m_drawCalls = 0;
    int m_overlayPass = 0;
    int m_cameraPass = 0;
    int64_t m_batchedFrame = -1;  ///< frame whose batches m_batches holds
    int m_shutdownListener = 0;
    std::shared_ptr<UISystem*> m_self;  ///< lets render callbacks outlive this system safely
};

}  // namespace engine
