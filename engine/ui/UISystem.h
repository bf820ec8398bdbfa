#pragma once
// UISystem: the registry of canvases, the layout pass and the draw order of UI graphics.
//
// Each frame, after LateUpdate (so that what cameras and behaviours moved is in place), it lays
// out the root canvases and keeps the layers that raycasts and drawing read. The event system
// runs the same pass before every raycast, so taps see the positions of this moment.
//
// A pass does only what the change marks of the Transforms (engine/core/Transform.h) ask for.
// Every root canvas is mapped to the screen in every pass; below it, per root:
//   content marked (activity, components, children, their order, groups' alpha and raycast
//     blocking, graphics' raycast flags, nested canvases' sorting)  -> its tree is walked again
//     and its draw lists rebuilt;
//   only placement marked (poses, rect data), or the root's rect moved -> only the marked
//     branches are laid out again, and below an element whose rect or matrix changed, all of
//     it; the draw lists stay;
//   nothing marked -> nothing.
// A tree that holds a layout group, a content size fitter or a mask is walked in every pass:
// groups and fitters read fields that code writes directly, and clips follow the screen.
//
// Drawing: in the renderer's overlay pass (after the 3-D scene, only while a GL context renders
// frames) the layers are batched and drawn by UIRendererGL. Headless runs lay out, raycast and
// dispatch events the same way and draw nothing.
//
// The layers hold plain pointers that stay valid until the next pass or the end of the frame,
// whichever comes first: every destruction marks the tree it leaves, so the next pass walks it.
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
class CanvasScaler;
class Graphic;
class RectTransform;
class Selectable;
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
    /// The draw camera's depth, +infinity for overlays: layers sort by it first.
    float rank = 0.0f;
    std::vector<UIDrawItem> items;
};

class UISystem : public Subsystem {
public:
    UISystem();
    ~UISystem() override;

    /// After other subsystems' AfterLateUpdate (camera blends), so canvases follow cameras.
    int order() const override { return 1000; }
    void AfterLateUpdate(const TimeState& time) override;
    void OnSceneUnloaded() override;

    /// Maps every root canvas and lays out what changed since the last pass (see above).
    void UpdateLayout();
    /// Layers in draw order (back to front), as of the last UpdateLayout: the canvases of each
    /// camera in camera depth order, then the overlays; sortingOrder within each.
    const std::vector<UILayer>& layers() const { return m_layers; }
    /// Lays out what changed since the last pass and builds the batches of the layers into
    /// batches().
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
    // --- Controls whose tint follows the canvas groups above them (Selectable) ---
    void Register(Selectable& control);
    void Unregister(Selectable& control);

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
    enum class Kind : uint8_t { Other, Rect, Canvas, Group, Mask, Graphic, Layout, Fitter, Scaler };
    Kind KindOf(const Behaviour& b);
    /// The object's first live component of kind `k` (GetComponent compares class names for
    /// every component that is not the one asked for).
    Behaviour* FindKind(const GameObject& object, Kind k);
    /// The kind by the class tree, remembered by type (past the table's capacity).
    Kind ClassifyKind(const Behaviour& b);

    /// A root canvas and what the last walk of its tree derived.
    struct Tree {
        Canvas* canvas = nullptr;
        int sortingOrder = 0;
        std::vector<int> path;  ///< sibling indices from the scene root: ties in sorting order
        /// The tree's layers in walk order; the first layerCount are current, the rest keep
        /// their storage for later walks.
        std::vector<UILayer> layers;
        size_t layerCount = 0;
        bool built = false;       ///< layers hold the tree as it is, up to the marks
        bool walkAlways = false;  ///< holds a layout group, a fitter or a mask
        uint64_t rootRectVersion = 0;
        uint64_t rootMatrixVersion = 0;
    };

    static void SetCanvasToDraw(Canvas& canvas, const Mat4& canvasToDraw);
    /// Maps the canvas to the screen unless nothing it is mapped from changed; its
    /// RectTransform (added if missing), or nullptr when the canvas cannot be mapped.
    RectTransform* PrepareCanvas(Canvas& canvas, Vec2 screen, Rect& rootRect);
    /// The mapping itself; false when the canvas cannot be mapped.
    static bool MapCanvas(Canvas& canvas, const RectTransform& rect, Camera* camera,
                          const CanvasScaler* scaler, Vec2 screen, Rect& rootRect);
    /// Finds the root canvases again when canvases came, went or moved in the hierarchy, and
    /// sorts them. True when the list or its order changed.
    bool RefreshRoots();
    /// Walks the whole tree and rebuilds its layers.
    void Build(Tree& tree, RectTransform& rootRect, const Rect& rect);
    void Visit(GameObject& object, const Parent& parent, Context ctx);
    /// Lays out again the branches whose placement is marked; with `moved` (the parent's rect or
    /// matrix changed) the whole subtree. The draw lists are left as they are.
    void Relayout(GameObject& object, const Parent& parent, bool moved, Canvas* root);
    /// The parent data a plain object (no RectTransform) passes on: its parent's moved into its
    /// own space, in a matrix that lives until the end of the pass.
    Parent PlainParent(const Transform& t, const Parent& parent);
    size_t NewLayer(Canvas* canvas, Canvas* root);
    /// The sorting order, draw camera, culling and rank of a layer as they are now. True when
    /// any of them changed.
    static bool RefreshLayer(UILayer& layer);
    /// The layers of every tree, in draw order, into m_layers.
    void Compose();
    /// Drops the layers from `keep` on into the spares.
    void RecycleLayers(size_t keep);
    /// Re-tints the controls when a canvas group's say or the hierarchy changed.
    void RefreshTints();

    std::vector<Canvas*> m_canvases;
    std::vector<Selectable*> m_controls;
    uint64_t m_tintedGroups = 0;  ///< CanvasGroup::interactionVersion() at the last re-tint
    uint64_t m_tintedOrder = 0;   ///< Transform::orderVersion() at the last re-tint
    std::vector<Tree> m_trees;  ///< the root canvases in sorting order
    bool m_rootsStale = true;   ///< canvases came or went since the roots were found
    uint64_t m_orderVersion = 0;  ///< Transform::orderVersion() when the roots were found
    Tree* m_building = nullptr;   ///< the tree Visit walks
    bool m_walkAlways = false;    ///< Visit met a layout group, a fitter or a mask
    std::vector<UILayer> m_layers;
    std::vector<UILayer> m_spareLayers;  ///< emptied layers whose item lists keep their storage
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
