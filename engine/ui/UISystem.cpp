#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRendererGL.h"

namespace engine {
namespace {

// After other overlays' default order 0: the UI is the top layer of the picture.
constexpr int kOverlayOrder = 100;

/// Sibling indices from the scene root down to `t`: hierarchy order is their lexical order.
void HierarchyPath(const Transform& t, std::vector<int>& out) {
    out.clear();
    for (const Transform* p = &t; p; p = p->parent()) out.push_back(p->GetSiblingIndex());
    std::reverse(out.begin(), out.end());
}

/// A stable sort that needs no buffer (std::stable_sort takes a temporary one on every call):
/// the lists sorted here are a handful of canvases and layers.
template <class It, class Less>
void InsertionSort(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i)
        for (It j = i; j != first && less(*j, *std::prev(j)); --j) std::iter_swap(j, std::prev(j));
}

bool Near(const Vec3& a, const Vec3& b, float tolerance) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(tolerance)));
}

/// Moves a screen canvas's Transform to its place in the world, touching it only when it is
/// off, so that an idle canvas does not bump world versions every frame.
void PlaceCanvas(Transform& t, const Vec3& position, const Quat& rotation, float worldScale) {
    const float tol = 1e-5f * std::max(1.0f, glm::length(position));
    if (!Near(t.position(), position, tol)) t.SetPosition(position);
    if (std::abs(glm::dot(t.rotation(), rotation)) < 1.0f - 1e-7f) t.SetRotation(rotation);
    const Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1.0f);
    if (parentScale.x == 0.0f || parentScale.y == 0.0f || parentScale.z == 0.0f) return;
    const Vec3 local = Vec3(worldScale) / parentScale;
    if (!Near(t.localScale(), local, 1e-6f * worldScale)) t.SetLocalScale(local);
}

}  // namespace

UISystem::Kind UISystem::KindOf(const Behaviour& b) {
    // Walks touch every component of every UI object each pass: the kind comes from a small
    // open-addressed table keyed by the dynamic type's address, a few instructions where a
    // hash map's division by its bucket count or a cast per component would cost more than
    // the walk itself.
    const std::type_info* type = &typeid(b);
    const auto key = reinterpret_cast<uintptr_t>(type);
    static_assert(std::tuple_size_v<decltype(m_kindSlots)> == 64, "the hash keeps six bits");
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 58);
    // Never more than three quarters full, so an empty slot ends every probe.
    while (m_kindSlots[slot].type && m_kindSlots[slot].type != type)
        slot = (slot + 1) % m_kindSlots.size();
    if (m_kindSlots[slot].type) return m_kindSlots[slot].kind;
    const Kind k = ClassifyKind(b);
    if (m_kindCount < m_kindSlots.size() * 3 / 4) {
        m_kindSlots[slot] = {type, k};
        ++m_kindCount;
    }
    return k;
}

Behaviour* UISystem::FindKind(const GameObject& object, Kind k) {
    for (const auto& owned : object.components())
        if (!owned->isDestroying() && KindOf(*owned) == k) return owned.get();
    return nullptr;
}

UISystem::Kind UISystem::ClassifyKind(const Behaviour& b) {
    const std::type_info* type = &typeid(b);
    if (auto it = m_kinds.find(type); it != m_kinds.end()) return it->second;
    Kind k = Kind::Other;
    if (*type == typeid(RectTransform))
        k = Kind::Rect;
    else if (*type == typeid(Canvas))
        k = Kind::Canvas;
    else if (*type == typeid(CanvasGroup))
        k = Kind::Group;
    else if (*type == typeid(RectMask))
        k = Kind::Mask;
    else if (dynamic_cast<const Graphic*>(&b))
        k = Kind::Graphic;
    else if (dynamic_cast<const LayoutGroup*>(&b))
        k = Kind::Layout;
    else if (*type == typeid(ContentSizeFitter))
        k = Kind::Fitter;
    else if (*type == typeid(CanvasScaler))
        k = Kind::Scaler;
    m_kinds.emplace(type, k);
    return k;
}

UISystem::UISystem() : m_self(std::make_shared<UISystem*>(this)) {
    // The render system may outlive this one while the runtime shuts down: the callbacks check
    // that the system is still there.
    std::weak_ptr<UISystem*> self = m_self;
    m_overlayPass = RenderHooks::AddOverlayPass(kOverlayOrder, [self](const OverlayContext& ctx) {
        if (auto s = self.lock()) (*s)->DrawPass(ctx.width, ctx.height, nullptr);
    });
    m_cameraPass = RenderHooks::AddCameraPass(kOverlayOrder, [self](const OverlayContext& ctx) {
        if (auto s = self.lock()) (*s)->DrawPass(ctx.width, ctx.height, ctx.camera);
    });
    m_shutdownListener = RenderHooks::AddGraphicsShutdownListener([self] {
        if (auto s = self.lock()) (*s)->m_renderer.reset();
    });
}

UISystem::~UISystem() {
    RenderHooks::RemoveGraphicsShutdownListener(m_shutdownListener);
    if (m_renderer) {
        if (RenderHooks::graphicsAvailable())
            m_renderer.reset();
        else
            m_renderer->Abandon();  // the context went first; its objects went with it
    }
}

void UISystem::DrawPass(int width, int height, const Camera* camera) {
    if (!m_renderer && !m_rendererFailed) {
        m_renderer = UIRendererGL::Create();
        m_rendererFailed = !m_renderer;  // one log line, then the UI stays undrawn
    }
    if (!m_renderer) return;
    // The first pass of a frame (a camera's, or the overlay when no camera draws) builds it.
    if (m_batchedFrame != Time::frameCount()) {
        BuildBatches();
        m_batchedFrame = Time::frameCount();
        m_drawCalls = 0;
    }
    m_drawCalls += m_renderer->Draw(m_batches, width, height, camera);
}

uint64_t UISystem::NextVersion() {
    static uint64_t next = 0;
    return ++next;
}

void UISystem::Register(Canvas& canvas) {
    if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) == m_canvases.end())
        m_canvases.push_back(&canvas);
    m_rootsStale = true;
}

void UISystem::Unregister(Canvas& canvas) {
    m_canvases.erase(std::remove(m_canvases.begin(), m_canvases.end(), &canvas), m_canvases.end());
    // The layers may point into the canvas's tree; they are rebuilt by the next pass.
    RecycleLayers(0);
    m_rootsStale = true;
    m_batches.Clear();
}

void UISystem::OnSceneUnloaded() {
    RecycleLayers(0);
    m_rootsStale = true;
    m_trees.clear();
    m_batches.Clear();
}

void UISystem::AfterLateUpdate(const TimeState&) {
    RefreshTints();
    UpdateLayout();
}

void UISystem::Register(Selectable& control) {
    if (std::find(m_controls.begin(), m_controls.end(), &control) == m_controls.end())
        m_controls.push_back(&control);
}

void UISystem::Unregister(Selectable& control) {
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), &control), m_controls.end());
}

void UISystem::RefreshTints() {
    const uint64_t groups = CanvasGroup::interactionVersion();
    const uint64_t order = Transform::orderVersion();
    if (groups == m_tintedGroups && order == m_tintedOrder) return;
    m_tintedGroups = groups;
    m_tintedOrder = order;
    for (Selectable* control : m_controls) control->ApplyTint();  // sets colours, nothing else
}

void UISystem::SetCanvasToDraw(Canvas& c, const Mat4& canvasToDraw) {
    // Inverted only when it moved: every pass maps every root canvas, and most never move.
    if (canvasToDraw == c.m_canvasToDraw) return;
    c.m_canvasToDraw = canvasToDraw;
    c.m_drawToCanvas = glm::inverse(canvasToDraw);
}

RectTransform* UISystem::PrepareCanvas(Canvas& c, Vec2 screen, Rect& rootRect) {
    auto* rt = static_cast<RectTransform*>(FindKind(c.gameObject(), Kind::Rect));
    if (!rt) rt = &c.gameObject().AddComponent<RectTransform>();
    const bool world = c.m_renderMode == RenderMode::WorldSpace;
    Camera* cam = c.worldCamera();
    if (world && !cam) cam = Camera::main();
    const auto* scaler =
        world ? nullptr : static_cast<const CanvasScaler*>(FindKind(c.gameObject(), Kind::Scaler));

    // Most canvases map the same way pass after pass: what it is made from is compared first.
    Canvas::MappingInputs in;
    in.screen = screen;
    in.mode = c.m_renderMode;
    in.planeDistance = c.m_planeDistance;
    in.rect = rt;
    if (world) {
        in.size = rt->m_sizeDelta;
        in.pivot = rt->m_pivot;
    }
    in.pose = c.transform().worldVersion();
    in.camera = cam;
    if (cam) {
        in.cameraSerial = cam->enableSerial();
        in.cameraPose = cam->transform().worldVersion();
        in.fieldOfView = cam->fieldOfView();
        in.nearPlane = cam->nearClipPlane();
        in.farPlane = cam->farClipPlane();
        in.orthographic = cam->orthographic();
        in.orthographicSize = cam->orthographicSize();
    }
    in.scaler = scaler;
    if (scaler) {
        in.scalerEnabled = scaler->enabled();
        in.scaleMode = scaler->uiScaleMode();
        in.referenceResolution = scaler->referenceResolution();
        in.matchWidthOrHeight = scaler->matchWidthOrHeight();
        in.scalerFactor = scaler->scaleFactor();
    }
    if (in == c.m_mappingInputs) {
        rootRect = c.m_rootRect;
        return c.m_mapped ? rt : nullptr;
    }
    const bool mapped = MapCanvas(c, *rt, cam, scaler, screen, rootRect);
    in.pose = c.transform().worldVersion();  // placing a screen canvas moves it
    c.m_mappingInputs = in;
    c.m_rootRect = rootRect;
    return mapped ? rt : nullptr;
}

bool UISystem::MapCanvas(Canvas& c, const RectTransform& rt, Camera* cam,
                         const CanvasScaler* scaler, Vec2 screen, Rect& rootRect) {
    c.m_screenSize = screen;
    if (c.m_renderMode == RenderMode::WorldSpace) {
        c.m_eventCamera = cam;
        if (!cam) {
            if (!c.m_warnedUnmapped)
                Log::Line("canvas '", c.gameObject().name(),
                          "': a world-space canvas needs a camera (worldCamera, or a main "
                          "camera); it is not drawn and receives no taps");
            c.m_warnedUnmapped = true;
            c.m_mapped = false;
            return false;
        }
        c.m_warnedUnmapped = false;
        c.m_scaleFactor = 1.0f;
        const Vec2 size = glm::max(rt.m_sizeDelta, Vec2(0.0f));
        rootRect = {-rt.m_pivot.x * size.x, -rt.m_pivot.y * size.y, size.x, size.y};
        SetCanvasToDraw(c, c.transform().localToWorldMatrix());
        c.m_drawToClip = cam->projectionMatrix() * cam->viewMatrix();
        c.m_mapped = true;
        return true;
    }

    const float s = (scaler && scaler->enabled()) ? scaler->ComputeScale(screen) : 1.0f;
    c.m_scaleFactor = s;
    const Vec2 size = screen / s;
    rootRect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    SetCanvasToDraw(c, glm::translate(Mat4(1.0f), Vec3(screen * 0.5f, 0.0f)) *
                           glm::scale(Mat4(1.0f), Vec3(s)));
    c.m_drawToClip = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f);
    const bool cameraMode = c.m_renderMode == RenderMode::ScreenSpaceCamera && cam;
    c.m_eventCamera = cameraMode ? cam : nullptr;
    if (cameraMode) {
        // In front of the camera, sized to fill its view at the plane distance.
        const Transform& ct = cam->transform();
        const float d = c.m_planeDistance;
        const float viewHeight = cam->orthographic()
                                     ? 2.0f * cam->orthographicSize()
                                     : 2.0f * d * std::tan(glm::radians(cam->fieldOfView()) * 0.5f);
        PlaceCanvas(c.transform(), ct.position() + ct.forward() * d, ct.rotation(),
                    size.y > 0.0f ? viewHeight / size.y : 1.0f);
    } else {
        PlaceCanvas(c.transform(), Vec3(screen * 0.5f, 0.0f), Identity(), s);
    }
    c.m_mapped = screen.x > 0.0f && screen.y > 0.0f;
    return c.m_mapped;
}

void UISystem::RecycleLayers(size_t keep) {
    // Their item lists keep their storage for the layers of later passes.
    while (m_layers.size() > keep) {
        m_layers.back().items.clear();
        m_spareLayers.push_back(std::move(m_layers.back()));
        m_layers.pop_back();
    }
}

size_t UISystem::NewLayer(Canvas* canvas, Canvas* root) {
    Tree& tree = *m_building;
    if (tree.layerCount == tree.layers.size()) tree.layers.emplace_back();
    UILayer& layer = tree.layers[tree.layerCount];
    layer.canvas = canvas;
    layer.root = root;
    layer.items.clear();
    return tree.layerCount++;
}

bool UISystem::RefreshLayer(UILayer& layer) {
    const int order = layer.canvas->sortingOrder();
    // A camera that does not render this frame leaves its canvases to the overlay pass.
    const Camera* cam = layer.root->eventCamera();
    const Camera* drawCamera = cam && cam->isActiveAndEnabled() ? cam : nullptr;
    const bool culled = drawCamera && !drawCamera->DrawsLayer(layer.root->gameObject().layer());
    const float rank = drawCamera ? drawCamera->depth() : std::numeric_limits<float>::infinity();
    if (order == layer.sortingOrder && drawCamera == layer.drawCamera && culled == layer.culled &&
        rank == layer.rank)
        return false;
    layer.sortingOrder = order;
    layer.drawCamera = drawCamera;
    layer.culled = culled;
    layer.rank = rank;
    return true;
}

bool UISystem::RefreshRoots() {
    bool stale = m_rootsStale || m_orderVersion != Transform::orderVersion();
    for (size_t i = 0; i < m_trees.size() && !stale; ++i)
        stale = m_trees[i].canvas->isDestroying();
    if (stale) {
        // The trees keep their storage; each is walked afresh.
        size_t n = 0;
        for (Canvas* c : m_canvases) {
            if (!c->isActiveAndEnabled() || c->isDestroying() || !c->isRootCanvas()) continue;
            if (n == m_trees.size()) m_trees.emplace_back();
            Tree& tree = m_trees[n++];
            tree.canvas = c;
            tree.sortingOrder = c->sortingOrder();
            HierarchyPath(c->transform(), tree.path);
            tree.built = false;
        }
        m_trees.resize(n);
        m_rootsStale = false;
        m_orderVersion = Transform::orderVersion();
    }
    bool reorder = stale;
    for (Tree& tree : m_trees)
        if (tree.sortingOrder != tree.canvas->sortingOrder()) {
            tree.sortingOrder = tree.canvas->sortingOrder();
            reorder = true;
        }
    if (reorder)
        InsertionSort(m_trees.begin(), m_trees.end(), [](const Tree& a, const Tree& b) {
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            return a.path < b.path;
        });
    return reorder;
}

void UISystem::UpdateLayout() {
    const RenderTargetSize target = CurrentRenderTargetSize();
    const Vec2 screen(static_cast<float>(target.width), static_cast<float>(target.height));
    m_screen = screen;

    bool recompose = RefreshRoots();
    m_plainCount = 0;
    constexpr uint8_t kContent = Transform::kContentChanged | Transform::kContentBelow;
    constexpr uint8_t kPlacement = Transform::kPlacementChanged | Transform::kPlacementBelow;
    for (Tree& tree : m_trees) {
        Canvas& root = *tree.canvas;
        Rect rootRect;
        RectTransform* rt = PrepareCanvas(root, screen, rootRect);
        if (!rt) {
            // Not drawn and not hit; walked afresh once it maps again.
            if (tree.layerCount > 0) recompose = true;
            tree.layerCount = 0;
            tree.built = false;
            continue;
        }
        rt->LayoutAsRoot(rootRect, &root);
        const uint8_t marks = root.transform().changeMarks();
        const bool moved =
            rt->rectVersion() != tree.rootRectVersion || rt->m_matrixVersion != tree.rootMatrixVersion;
        if (!tree.built || tree.walkAlways || (marks & kContent)) {
            Build(tree, *rt, rootRect);
            recompose = true;
        } else if (moved || (marks & kPlacement)) {
            Parent none;
            Relayout(root.gameObject(), none, moved, &root);
        }
        tree.rootRectVersion = rt->rectVersion();
        tree.rootMatrixVersion = rt->m_matrixVersion;
    }
    // The draw order also follows cameras and sorting orders, which no mark covers.
    for (size_t i = 0; i < m_layers.size() && !recompose; ++i) recompose = RefreshLayer(m_layers[i]);
    if (recompose) Compose();
}

void UISystem::Build(Tree& tree, RectTransform& rt, const Rect& rootRect) {
    Canvas* root = tree.canvas;
    m_building = &tree;
    m_walkAlways = false;
    tree.layerCount = 0;
    Context ctx;
    ctx.root = root;
    ctx.layer = NewLayer(root, root);
    Parent none;
    none.rect = rootRect;
    none.toCanvas = &rt.localToCanvas();
    Visit(root->gameObject(), none, ctx);
    tree.built = true;
    tree.walkAlways = m_walkAlways;
    m_building = nullptr;
}

void UISystem::Compose() {
    size_t n = 0;
    for (const Tree& tree : m_trees)
        for (size_t i = 0; i < tree.layerCount; ++i) {
            if (n == m_layers.size()) {
                if (m_spareLayers.empty()) {
                    m_layers.emplace_back();
                } else {
                    m_layers.push_back(std::move(m_spareLayers.back()));
                    m_spareLayers.pop_back();
                }
            }
            UILayer& layer = m_layers[n++];
            const UILayer& from = tree.layers[i];
            layer.canvas = from.canvas;
            layer.root = from.root;
            layer.items.assign(from.items.begin(), from.items.end());
            RefreshLayer(layer);
        }
    RecycleLayers(n);
    // The order they appear in: canvases of each camera with that camera (lower depths
    // first), the overlays over all of them; sorting order within each.
    InsertionSort(m_layers.begin(), m_layers.end(), [](const UILayer& a, const UILayer& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.sortingOrder < b.sortingOrder;
    });
}

UISystem::Parent UISystem::PlainParent(const Transform& t, const Parent& parent) {
    // A deque: pointers to earlier entries stay valid as it grows.
    if (m_plainCount == m_plainMatrices.size()) m_plainMatrices.emplace_back();
    Mat4& matrix = m_plainMatrices[m_plainCount++];
    matrix = *parent.toCanvas * glm::translate(Mat4(1.0f), t.localPosition()) *
             glm::mat4_cast(t.localRotation()) * glm::scale(Mat4(1.0f), t.localScale());
    // Without a cache of its own, everything below it is laid out again whenever it is.
    Parent mine;
    mine.rect = parent.rect;
    mine.rect.x -= t.localPosition().x;
    mine.rect.y -= t.localPosition().y;
    mine.rectVersion = NextVersion();
    mine.toCanvas = &matrix;
    mine.matrixVersion = NextVersion();
    return mine;
}

void UISystem::Relayout(GameObject& object, const Parent& parent, bool moved, Canvas* root) {
    Transform& t = object.transform();
    Parent mine;
    bool childrenMoved = moved;
    if (auto* rt = static_cast<RectTransform*>(FindKind(object, Kind::Rect))) {
        if (&object != &root->gameObject() && (moved || (t.changeMarks() & Transform::kPlacementChanged))) {
            const uint64_t rectVersion = rt->rectVersion(), matrixVersion = rt->m_matrixVersion;
            rt->Layout(parent.rect, parent.rectVersion, *parent.toCanvas, parent.matrixVersion,
                       root);
            childrenMoved =
                rt->rectVersion() != rectVersion || rt->m_matrixVersion != matrixVersion;
        }
        mine.rect = rt->rect();
        mine.rectVersion = rt->rectVersion();
        mine.toCanvas = &rt->localToCanvas();
        mine.matrixVersion = rt->m_matrixVersion;
    } else {
        mine = PlainParent(t, parent);
        childrenMoved = true;
    }
    constexpr uint8_t kPlacement = Transform::kPlacementChanged | Transform::kPlacementBelow;
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeSelf() || child.isDestroying())
            child.transform().ClearChangeMarksInSubtree();
        else if (childrenMoved || (child.transform().changeMarks() & kPlacement))
            Relayout(child, mine, childrenMoved, root);
    }
    t.ClearChangeMarks(kPlacement);
}

void UISystem::Visit(GameObject& object, const Parent& parent, Context ctx) {
    RectTransform* rt = nullptr;
    Canvas* canvas = nullptr;
    LayoutGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;
    bool mask = false;
    m_graphicScratch.clear();
    for (const auto& owned : object.components()) {
        Behaviour* b = owned.get();
        if (b->isDestroying()) continue;
        switch (KindOf(*b)) {
            case Kind::Rect:
                if (!rt) rt = static_cast<RectTransform*>(b);
                break;
            case Kind::Canvas:
                if (b->isActiveAndEnabled()) canvas = static_cast<Canvas*>(b);
                break;
            case Kind::Group:
                if (const auto* g = static_cast<CanvasGroup*>(b); g->enabled()) {
                    ctx.alpha *= g->alpha();
                    if (!g->blocksRaycasts()) ctx.blocksRaycasts = false;
                }
                break;
            case Kind::Mask:
                mask = mask || b->isActiveAndEnabled();
                break;
            case Kind::Graphic:
                if (b->isActiveAndEnabled()) m_graphicScratch.push_back(static_cast<Graphic*>(b));
                break;
            case Kind::Layout:
                if (!group && b->isActiveAndEnabled()) group = static_cast<LayoutGroup*>(b);
                break;
            case Kind::Fitter:
                if (b->isActiveAndEnabled()) fitter = static_cast<ContentSizeFitter*>(b);
                break;
            case Kind::Scaler:
            case Kind::Other:
                break;
        }
    }
    if (canvas && canvas != ctx.root && canvas->overrideSorting())
        ctx.layer = NewLayer(canvas, ctx.root);
    if (group || fitter || mask) m_walkAlways = true;

    Parent mine;
    if (rt) {
        if (&object != &ctx.root->gameObject()) {
            // Fitted first (its size follows the children), then placed, then its children
            // placed by its group before the walk lays them out.
            if (fitter) fitter->Fit(*rt, group, parent.rect.size());
            rt->Layout(parent.rect, parent.rectVersion, *parent.toCanvas, parent.matrixVersion,
                       ctx.root);
        }
        if (group) group->Arrange(*rt);
        mine.rect = rt->rect();
        mine.rectVersion = rt->rectVersion();
        mine.toCanvas = &rt->localToCanvas();
        mine.matrixVersion = rt->m_matrixVersion;
    } else {
        // A plain object inside a canvas passes its parent's rect on, moved into its own
        // space.
        mine = PlainParent(object.transform(), parent);
    }

    if (rt) {
        for (Graphic* g : m_graphicScratch) {
            UIDrawItem item;
            item.graphic = g;
            item.rect = rt;
            item.alpha = ctx.alpha;
            item.clipped = ctx.clipped;
            item.clip = ctx.clip;
            item.raycastable = ctx.blocksRaycasts && g->raycastTarget();
            m_building->layers[ctx.layer].items.push_back(item);
        }
        if (mask) {
            std::array<Vec2, 4> corners;
            if (rt->GetScreenCorners(corners)) {
                Vec2 lo = corners[0], hi = corners[0];
                for (const Vec2& p : corners) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                const Rect bounds = Rect::FromMinMax(lo, hi);
                ctx.clip = ctx.clipped ? ctx.clip.Intersect(bounds) : bounds;
                ctx.clipped = true;
            }
        }
    }

    // Children before their parent: a mark set below while they are walked keeps its path.
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (child.activeSelf() && !child.isDestroying())
            Visit(child, mine, ctx);
        else
            child.transform().ClearChangeMarksInSubtree();
    }
    t.ClearChangeMarks();
}

GameObject* UISystem::FindShown(std::string_view name) {
    UpdateLayout();
    for (auto it = m_trees.rbegin(); it != m_trees.rend(); ++it) {
        GameObject* found = nullptr;
        // The last match in walk order draws in front of earlier ones.
        auto walk = [&](auto&& self, GameObject& o) -> void {
            if (!o.activeSelf() || o.isDestroying()) return;
            if (o.name() == name) found = &o;
            Transform& t = o.transform();
            for (int i = 0; i < t.childCount(); ++i) self(self, t.GetChild(i)->gameObject());
        };
        if (it->canvas->mapped()) walk(walk, it->canvas->gameObject());
        if (found) return found;
    }
    return nullptr;
}

void UISystem::BuildBatches() {
    // Destruction at the end of a frame, or code between passes, may have changed the trees.
    UpdateLayout();
    BuildUIBatches(m_layers, m_screen, m_batches);
}

}  // namespace engine
