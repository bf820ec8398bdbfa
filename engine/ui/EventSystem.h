#pragma once
// EventSystem: turns the primary pointer and keys into UI events.
//
// Each frame, in the input phase (BeginFrame, after window backends have pumped their events
// and before any Update), it replays Input::pointerSamples() in order — every press, move and
// release of the frame — and sends key-downs to the selected object. For a press it raycasts the
// canvases' graphics (front-most first: higher canvas sorting order, then later in the hierarchy)
// and finds handlers up the parent chain of the front-most hit (EventHandlers.h):
//
//   press    OnInitializePotentialDrag to the drag receiver, OnPointerDown to the press
//            receiver (the first pointer-down handler, else the first click handler)
//   move     past `pixelDragThreshold` from the press: OnBeginDrag to the drag receiver; if that
//            is another object than the press receiver, the press receiver gets OnPointerUp and
//            loses its click. Then OnDrag for this and every later move.
//   release  OnPointerUp to the press receiver; OnPointerClick if the click handler under the
//            pointer now is the press receiver; OnEndDrag if a drag was on.
//   wheel    OnScroll to the first scroll handler up from the front-most hit under the pointer.
//
// The same steps are public (ProcessPointerDown/Move/Up) for hosts and tests, and the raycast and
// the sends are public for synthetic presses (a key that presses a button).
#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Subsystem.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/HandlerCast.h"

namespace engine {

class EventSystem : public Subsystem {
public:
    /// After window backends (order 0), which pump input in BeginFrame too.
    int order() const override { return 100; }
    void BeginFrame() override;
    void OnSceneUnloaded() override;

    /// The current runtime's event system, created on first use.
    static EventSystem& current();

    /// False: input is ignored (no raycasts, no events) until enabled again.
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Pixels the pointer must move from the press before a drag begins (default 10).
    float pixelDragThreshold() const { return m_dragThreshold; }
    void SetPixelDragThreshold(float pixels);

    // --- Raycasts ---
    /// Every raycastable graphic under `e.position`, front-most first, into `results` (cleared
    /// first). Lays the canvases out first, so the answer holds for this moment.
    void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results);
    void RaycastAll(Vec2 screen, std::vector<RaycastResult>& results);

    // --- The pointer steps (BeginFrame runs them from Input) ---
    void ProcessPointerDown(Vec2 screen);
    void ProcessPointerMove(Vec2 screen);
    void ProcessPointerUp(Vec2 screen);
    bool pointerHeld() const { return m_held; }
    /// The wheel turned `notches` with the pointer at `screen`: OnScroll to the first scroll
    /// handler up from the front-most hit.
    void ProcessScroll(Vec2 screen, float notches);
    /// The record of the current (or last) press.
    const PointerEventData& pointer() const { return m_pointer; }

    // --- Keys ---
    /// The object that receives key-downs: the last key handler pressed, or set here.
    GameObject* currentSelectedGameObject() const { return m_selected.get(); }
    void SetSelectedGameObject(GameObject* object) { m_selected = object; }
    void ProcessKeyDown(Key key);

    // --- Handler lookup and sends (what the steps above use) ---
    /// The first object from `from` up the parent chain with an active, enabled component
    /// implementing H; nullptr when none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* from);
    /// Calls `method` on every active, enabled component of `target` implementing H. Returns
    /// whether one did.
    template <class H, class Data>
    static bool Execute(GameObject* target, Data& data, void (H::*method)(Data&));
    /// The press receiver for a hit: the first pointer-down handler, else the first click
    /// handler.
    static GameObject* PressHandler(GameObject* hit);
    static bool SendPointerDown(GameObject* target, PointerEventData& e);
    static bool SendPointerUp(GameObject* target, PointerEventData& e);
    static bool SendPointerClick(GameObject* target, PointerEventData& e);

private:
    static bool Receives(const Behaviour& b);
    RaycastResult FrontMost(Vec2 screen);

    bool m_enabled = true;
    float m_dragThreshold = 10.0f;
    bool m_held = false;
    PointerEventData m_pointer;
    Vec2 m_lastPosition{0.0f};
    Ref<GameObject> m_selected;
    std::vector<RaycastResult> m_results;
};

template <class H>
GameObject* EventSystem::GetEventHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (o.isDestroying()) continue;
        for (const auto& c : o.components())
            if (HandlerCast<H>(c.get()) && Receives(*c)) return &o;
    }
    return nullptr;
}

template <class H, class Data>
bool EventSystem::Execute(GameObject* target, Data& data, void (H::*method)(Data&)) {
    if (!target || !target->activeInHierarchy()) return false;
    // A snapshot: a handler may add or remove components of the object. The first few are held
    // in place, so that a drag (an event every frame) allocates nothing.
    constexpr size_t kInline = 8;
    std::array<Ref<Behaviour>, kInline> first;
    std::vector<Ref<Behaviour>> more;
    size_t count = 0;
    for (const auto& c : target->components()) {
        if (!HandlerCast<H>(c.get()) || !Receives(*c)) continue;
        if (count < kInline)
            first[count] = Ref<Behaviour>(c.get());
        else
            more.emplace_back(c.get());
        ++count;
    }
    bool handled = false;
    const auto call = [&](const Ref<Behaviour>& ref) {
        Behaviour* b = ref.get();
        if (!b || !Receives(*b) || !target->activeInHierarchy()) return;
        (HandlerCast<H>(b)->*method)(data);
        handled = true;
    };
    for (size_t i = 0; i < std::min(count, kInline); ++i) call(first[i]);
    for (const Ref<Behaviour>& ref : more) call(ref);
    return handled;
}

}  // namespace engine
