#pragma once
// What the event system hands to handlers.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;

/// One raycast hit, front-most first in a result list.
struct RaycastResult {
    Ref<GameObject> gameObject;  ///< the hit graphic's object
    Graphic* graphic = nullptr;  ///< valid during the frame of the raycast
    Canvas* canvas = nullptr;    ///< the root canvas of the hit
    Camera* camera = nullptr;    ///< that canvas's event camera; nullptr for overlays
    Vec2 screenPosition{0.0f};   ///< pixels, origin bottom-left
    int sortingOrder = 0;        ///< of the hit's layer
    bool isValid() const { return gameObject.get() != nullptr; }
};

/// The primary pointer's press, drag and release, as one record per press.
struct PointerEventData {
    Vec2 position{0.0f};                  ///< pixels, origin bottom-left, at this event
    Vec2 delta{0.0f};                     ///< pixels moved since the previous pointer event
    Vec2 pressPosition{0.0f};             ///< where the press went down
    Ref<GameObject> pointerPress;         ///< receives up and click: the press handler
    Ref<GameObject> rawPointerPress;      ///< the object hit at the press, handler or not
    Ref<GameObject> pointerDrag;          ///< the drag handler found at the press
    RaycastResult pointerCurrentRaycast;  ///< front-most hit at this event
    RaycastResult pointerPressRaycast;    ///< front-most hit at the press
    bool eligibleForClick = false;        ///< cleared when a drag takes the press over
    bool dragging = false;                ///< between begin drag and end drag
    /// A drag handler may clear this in OnInitializePotentialDrag to get drag events from
    /// the first movement on.
    bool useDragThreshold = true;
    /// The camera of the canvas hit at the press (nullptr for overlays): what handlers pass to
    /// screen-to-rect conversions.
    Camera* pressEventCamera = nullptr;
    Camera* enterEventCamera = nullptr;  ///< the camera of the current hit
    float scrollDelta = 0.0f;  ///< wheel notches of a scroll event, positive away from the user
    bool used = false;  ///< set by a handler that consumed the event (informational)
};

struct KeyEventData {
    Key key = Key::None;
    Ref<GameObject> selected;  ///< the object the key went to
    bool used = false;
};

}  // namespace engine
