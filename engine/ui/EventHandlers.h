#pragma once
// Event handler interfaces. A Behaviour implements the ones it wants:
//
//   class Knob : public engine::Behaviour, public engine::IPointerDownHandler,
//                public engine::IDragHandler { … };
//
// The event system sends an event to the first object, from the hit object up the parent chain,
// that has an active and enabled component implementing the interface; every such component on
// that object receives it, in component order. Handlers run on the main thread in the frame's
// input phase (before Update). A handler may deactivate or destroy any object, its own
// included: destruction is deferred to the end of the frame, and the event system checks that
// a receiver is still active before each call.
#include "engine/ui/EventData.h"

namespace engine {

/// The pointer went down on the object (or a child without a handler of its own).
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
/// The pointer that went down on the object was released, wherever it is now.
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
/// Down and up on the same object, without a drag of another object in between.
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
/// At the press, to the object that would receive drags (a scroll view stops its inertia).
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
/// The pointer moved beyond the drag threshold since the press.
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
/// Every pointer movement while dragging. Also what makes an object the drag receiver.
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
/// The dragging pointer was released (after its up and click).
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
/// The mouse wheel turned over the object (or a child without a handler of its own);
/// `e.scrollDelta` holds the notches, positive away from the user.
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
/// A key went down while the object was selected (the last object pressed that takes keys).
struct IKeyDownHandler {
    virtual ~IKeyDownHandler() = default;
    virtual void OnKeyDown(KeyEventData& e) = 0;
};

}  // namespace engine
