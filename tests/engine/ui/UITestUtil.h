#pragma once
// Small builders for UI test scenes: a canvas, rects inside it, images and an event probe.
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Display.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace uitest {

using namespace engine;

/// A screen-space overlay canvas scaled to 720 × 1280 (matching the width).
inline Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0,
                          Transform* parent = nullptr) {
    GameObject& go = GameObject::Create(name, parent);
    Canvas& c = go.AddComponent<Canvas>();
    c.SetSortingOrder(sortingOrder);
    go.AddComponent<CanvasScaler>();
    return c;
}

/// A rect under `parent`, anchored at one point (anchors equal) unless `anchorMax` is given.
inline RectTransform& MakeRect(Transform& parent, const std::string& name, Vec2 anchoredPosition,
                               Vec2 size, Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject& go = GameObject::Create(name, &parent);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(anchoredPosition);
    return rt;
}

/// A solid image filling a new rect.
inline Image& MakeImage(Transform& parent, const std::string& name, Vec2 center, Vec2 size) {
    RectTransform& rt = MakeRect(parent, name, center, size);
    return rt.gameObject().AddComponent<Image>();
}

inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

/// Records every pointer event it receives as "<object>.<event>".
class Probe : public Behaviour,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
    ENGINE_COMPONENT(Probe)
public:
    bool handleDrag = true;
    void OnPointerDown(PointerEventData&) override { Record("Down"); }
    void OnPointerUp(PointerEventData&) override { Record("Up"); }
    void OnPointerClick(PointerEventData&) override { Record("Click"); }
    void OnBeginDrag(PointerEventData&) override { Record("BeginDrag"); }
    void OnDrag(PointerEventData&) override { Record("Drag"); }
    void OnEndDrag(PointerEventData&) override { Record("EndDrag"); }

private:
    void Record(const char* what) { Calls().push_back(gameObject().name() + "." + what); }
};

/// Only click: what a plain button-like receiver looks like.
class ClickProbe : public Behaviour, public IPointerClickHandler {
    ENGINE_COMPONENT(ClickProbe)
public:
    void OnPointerClick(PointerEventData&) override {
        Calls().push_back(gameObject().name() + ".Click");
    }
};

/// A fresh runtime on a 720 × 1280 screen with no input left over.
class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        Display::Reset();
        Input::Reset();
        Log::ClearTail();
        Calls().clear();
    }
    void TearDown() override {
        Display::Reset();
        Input::Reset();
    }
    /// One frame of 1/60 s; input fed before it is consumed by it, as the host's loop does.
    void Frame() {
        rt.RunFrame(1.0f / 60.0f);
        Input::BeginFrame();
    }
    /// A press and release at `p` fed in one frame, as a quick mouse click is; the release
    /// counts in the next frame, and both frames run.
    void TapFrame(Vec2 p) {
        Input::BeginFrame();
        Input::PointerDown(p);
        Input::PointerUp();
        Frame();
        Frame();
    }
    UISystem& ui() { return rt.Get<UISystem>(); }
    Runtime rt;
};

}  // namespace uitest
