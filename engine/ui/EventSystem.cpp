/*
 * Turns the frame's recorded pointer samples, wheel movement and key presses into handler calls on
 * UI objects. One record, m_pointer, lives from press to release: the press fills in who receives
 * release and drag, moves update it, and the release sends the closing events and clears the
 * receivers. Each step finds its target by raycasting the laid-out draw lists and walking up from
 * the front-most hit. Handlers get the record by reference, so what they change in it affects the
 * later steps of the same press.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

EventSystem& EventSystem::current() {
    return Runtime::Current().Get<EventSystem>();
}

// Destruction is deferred, so a component can still be enabled while it is being destroyed; both
// checks are needed to keep events from it.
bool EventSystem::Receives(const Behaviour& b) {
    return b.isActiveAndEnabled() && !b.isDestroying();
}

void EventSystem::SetEnabled(bool enabled) {
    // The release is sent at the last known position, so it can still end in a click or an end of
    // drag.
    if (!enabled && m_held) {
        // Whoever holds the press must hear that it ended.
        ProcessPointerUp(m_pointer.position);
    }
    m_enabled = enabled;
}

void EventSystem::SetPixelDragThreshold(float pixels) {
    // NaN fails every comparison, so the finite check is what keeps it out.
    if (!std::isfinite(pixels) || pixels < 0.0f) {
        Log::Line("EventSystem: drag threshold ", pixels, " must be 0 or more pixels; kept ",
                  m_dragThreshold);
        return;
    }
    m_dragThreshold = pixels;
}

// Drops the press without sending a release, since its receivers go away with the scene.
// m_lastPosition stays, so the next press measures its delta from there.
void EventSystem::OnSceneUnloaded() {
    m_held = false;
    m_pointer = PointerEventData();
    m_selected = nullptr;
    m_results.clear();
}

void EventSystem::BeginFrame() {
    if (!m_enabled) return;
    for (const PointerSample& s : Input::pointerSamples()) {
        switch (s.phase) {
            case PointerPhase::Down:
                ProcessPointerDown(s.position);
                break;
            case PointerPhase::Move:
                ProcessPointerMove(s.position);
                break;
            case PointerPhase::Up:
                ProcessPointerUp(s.position);
                break;
        }
    }
    if (const float wheel = Input::wheelDelta(); wheel != 0.0f)
        ProcessScroll(Input::mousePosition(), wheel);
    // Keys come after the pointer samples, so a press in this frame already decides who gets them.
    // ProcessKeyDown reads the selection anew for each key, so a handler that moves it redirects
    // the keys that follow.
    if (m_selected) {
        for (size_t k = 1; k < static_cast<size_t>(Key::Count); ++k)
            if (Input::GetKeyDown(static_cast<Key>(k))) ProcessKeyDown(static_cast<Key>(k));
    }
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) {
    RaycastAll(e.position, results);
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<RaycastResult>& results) {
    results.clear();
    UISystem* ui = Runtime::Current().Find<UISystem>();
    if (!ui) return;
    ui->UpdateLayout();
    const std::vector<UILayer>& layers = ui->layers();
    // Layers and their items are stored in drawing order, back to front; walking both in reverse
    // gives the front-most hit first.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (layer->culled) continue;  // not drawn, so not hit
        for (auto item = layer->items.rbegin(); item != layer->items.rend(); ++item) {
            if (!item->raycastable) continue;
            if (item->clipped && !item->clip.Contains(screen)) continue;
            Vec2 local;
            if (!item->rect->ScreenPointToLocal(screen, local)) continue;
            if (!item->rect->rect().Contains(local) || !item->graphic->HitTest(local)) continue;
            RaycastResult r;
            r.gameObject = &item->graphic->gameObject();
            r.graphic = item->graphic;
            r.canvas = layer->root;
            r.camera = layer->root->eventCamera();
            r.screenPosition = screen;
            r.sortingOrder = layer->sortingOrder;
            results.push_back(r);
        }
    }
}

// Uses m_results as scratch space to keep its capacity between raycasts. The first hit is copied
// out before the clear.
RaycastResult EventSystem::FrontMost(Vec2 screen) {
    RaycastAll(screen, m_results);
    RaycastResult first = m_results.empty() ? RaycastResult() : m_results.front();
    m_results.clear();
    return first;
}

// A pointer-down handler wins even when a click handler is nearer to the hit. With a click-only
// child inside a parent that handles pointer-down, the parent gets the press, and a release over
// the child clicks neither, because the click handler found there is not the press receiver.
GameObject* EventSystem::PressHandler(GameObject* hit) {
    if (GameObject* down = GetEventHandler<IPointerDownHandler>(hit)) return down;
    return GetEventHandler<IPointerClickHandler>(hit);
}

bool EventSystem::SendPointerDown(GameObject* target, PointerEventData& e) {
    return Execute(target, e, &IPointerDownHandler::OnPointerDown);
}

bool EventSystem::SendPointerUp(GameObject* target, PointerEventData& e) {
    return Execute(target, e, &IPointerUpHandler::OnPointerUp);
}

bool EventSystem::SendPointerClick(GameObject* target, PointerEventData& e) {
    return Execute(target, e, &IPointerClickHandler::OnPointerClick);
}

void EventSystem::ProcessPointerDown(Vec2 screen) {
    if (m_held) ProcessPointerUp(m_pointer.position);  // a press without a release before it
    PointerEventData& e = m_pointer;
    e = PointerEventData();
    e.position = screen;
    // The record was just reset, so the movement is taken from m_lastPosition, which is also kept
    // up to date while nothing is held.
    e.delta = screen - m_lastPosition;
    e.pressPosition = screen;
    m_lastPosition = screen;
    m_held = true;

    e.pointerCurrentRaycast = FrontMost(screen);
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    e.pressEventCamera = e.enterEventCamera = e.pointerCurrentRaycast.camera;
    GameObject* hit = e.pointerCurrentRaycast.gameObject.get();
    e.rawPointerPress = hit;
    e.eligibleForClick = true;
    // Keys go to what was pressed last; a press on nothing that takes keys clears it.
    m_selected = GetEventHandler<IKeyDownHandler>(hit);

    // Sent before the threshold is first tested, so the handler can still clear useDragThreshold
    // for this press.
    e.pointerDrag = GetEventHandler<IDragHandler>(hit);
    if (e.pointerDrag)
        Execute(e.pointerDrag.get(), e,
                &IInitializePotentialDragHandler::OnInitializePotentialDrag);

    GameObject* press = PressHandler(hit);
    e.pointerPress = press;
    if (press) SendPointerDown(press, e);
}

void EventSystem::ProcessPointerMove(Vec2 screen) {
    if (!m_held) {
        m_lastPosition = screen;
        return;
    }
    PointerEventData& e = m_pointer;
    e.delta = screen - e.position;
    e.position = screen;
    m_lastPosition = screen;
    // A still pointer needs no raycast before a drag. During a drag the hit is refreshed anyway,
    // as the UI may have moved beneath it, but OnDrag is not sent.
    if (e.delta == Vec2(0.0f) && !e.dragging) return;
    e.pointerCurrentRaycast = FrontMost(screen);
    e.enterEventCamera = e.pointerCurrentRaycast.camera;

    GameObject* drag = e.pointerDrag.get();
    if (!drag) return;
    if (!e.dragging) {
        // Measured from the press, not from the last move, so slow movement adds up: with a
        // threshold of 10, an offset of (6, 8) has length 10 and starts the drag.
        const bool far =
            !e.useDragThreshold || glm::length(screen - e.pressPosition) >= m_dragThreshold;
        if (!far) return;
        Execute(drag, e, &IBeginDragHandler::OnBeginDrag);
        // Set after OnBeginDrag, whose handlers still see false. If the drag receiver is also the
        // press receiver, it keeps its press and can still be clicked on release.
        e.dragging = true;
        // The drag takes the press over: the pressed object hears its release now and gets
        // no click.
        if (GameObject* press = e.pointerPress.get(); press && press != drag) {
            SendPointerUp(press, e);
            e.eligibleForClick = false;
            e.pointerPress = nullptr;
            e.rawPointerPress = nullptr;
        }
    }
    if (e.delta != Vec2(0.0f)) Execute(e.pointerDrag.get(), e, &IDragHandler::OnDrag);
}

void EventSystem::ProcessPointerUp(Vec2 screen) {
    if (!m_held) return;
    PointerEventData& e = m_pointer;
    e.delta = screen - e.position;
    e.position = screen;
    m_lastPosition = screen;
    // Cleared before any handler runs, so one that disables the event system does not cause a
    // second release.
    m_held = false;
    e.pointerCurrentRaycast = FrontMost(screen);
    e.enterEventCamera = e.pointerCurrentRaycast.camera;

    GameObject* press = e.pointerPress.get();
    if (press) SendPointerUp(press, e);
    // Looked up after OnPointerUp: a click handler switched off by that call no longer counts.
    GameObject* clickHandler =
        GetEventHandler<IPointerClickHandler>(e.pointerCurrentRaycast.gameObject.get());
    if (press && e.eligibleForClick && press == clickHandler) SendPointerClick(press, e);
    if (e.dragging && e.pointerDrag) Execute(e.pointerDrag.get(), e, &IEndDragHandler::OnEndDrag);
    e.dragging = false;
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerDrag = nullptr;
}

void EventSystem::ProcessScroll(Vec2 screen, float notches) {
    // A record of its own, so that scrolling during a press leaves the held one untouched.
    PointerEventData e;
    e.position = screen;
    e.scrollDelta = notches;
    e.pointerCurrentRaycast = FrontMost(screen);
    e.enterEventCamera = e.pointerCurrentRaycast.camera;
    if (GameObject* target = GetEventHandler<IScrollHandler>(e.pointerCurrentRaycast.gameObject.get()))
        Execute(target, e, &IScrollHandler::OnScroll);
}

void EventSystem::ProcessKeyDown(Key key) {
    GameObject* selected = m_selected.get();
    // An inactive object stays selected and gets keys again once it is reactivated.
    if (!selected || !selected->activeInHierarchy()) return;
    KeyEventData e;
    e.key = key;
    e.selected = selected;
    Execute(selected, e, &IKeyDownHandler::OnKeyDown);
}

}  // namespace engine
