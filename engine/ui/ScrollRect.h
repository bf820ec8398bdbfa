#pragma once
// ScrollRect: a scroll view. The `content` rect moves inside the `viewport` rect when dragged;
// released, it keeps moving with inertia and slows down, and it springs back when pulled past an
// end.
//
// Units are layout units of the content's parent (canvas units unless scaled). The content must
// be a descendant of the viewport (usually its child); the viewport defaults to the scroll
// view's own rect. Positions, bounds and velocity are measured along the viewport's axes.
//
//   velocity            layout units per second; while dragging, the smoothed speed of the
//                       finger; after release it decays by `decelerationRate` per second (0.135:
//                       to 13.5 % in one second) and stops below 1 unit/s.
//   movementType        Elastic: the content may be dragged past an end with growing resistance
//                       and returns over about `elasticity` seconds; Clamped: never past an end;
//                       Unrestricted: no ends.
//   normalizedPosition  per axis, 0..1 inside the scroll range: vertically 1 is the content's
//                       top end at the viewport's top, 0 its bottom end at the viewport's bottom;
//                       horizontally 0 is the left end. Content that fits has position 1
//                       vertically and 0 horizontally (it rests at the top-left).
//
// Movement runs in LateUpdate on unscaled time, so scroll views work in menus that pause the
// game. Begin-drag and end-drag events reach every handler on the scroll view's object (a picker
// that snaps to rows listens there).
#include <cstdint>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/Rect.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class RectTransform;

enum class MovementType : uint8_t { Unrestricted, Elastic, Clamped };

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    ENGINE_COMPONENT(ScrollRect)
public:
    void Reflect(Reflector& r) override;

    RectTransform* content() const;
    void SetContent(RectTransform* rt);
    /// The viewport, or the scroll view's own rect when none is set.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* rt);
    bool horizontal() const { return m_horizontal; }
    bool vertical() const { return m_vertical; }
    void SetHorizontal(bool value) { m_horizontal = value; }
    void SetVertical(bool value) { m_vertical = value; }
    MovementType movementType() const { return m_movementType; }
    void SetMovementType(MovementType t) { m_movementType = t; }
    float elasticity() const { return m_elasticity; }
    void SetElasticity(float seconds);
    bool inertia() const { return m_inertia; }
    void SetInertia(bool value) { m_inertia = value; }
    float decelerationRate() const { return m_decelerationRate; }
    void SetDecelerationRate(float rate);  ///< 0..1

    /// Layout units the content moves per wheel notch; 0 leaves the wheel to another handler.
    float scrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float units);

    Vec2 velocity() const { return m_velocity; }
    void SetVelocity(Vec2 v) { m_velocity = v; }
    void StopMovement() { m_velocity = Vec2(0.0f); }
    bool dragging() const { return m_dragging; }

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    /// The content's and the viewport's bounds in the viewport's local space; false when the
    /// content is missing or not inside the viewport.
    bool GetBounds(Rect& content, Rect& view) const;

    /// Fired with normalizedPosition whenever the content moved, once per frame at most (from
    /// LateUpdate) and inside the normalized-position setters.
    Listeners<Vec2>& onValueChanged() { return m_onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    /// Moves the content by whole notches, within its bounds (the wheel never stretches it).
    void OnScroll(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    /// Content parent space <- viewport space, for moving the content by a viewport delta.
    bool ViewportToContentParent(Mat4& out) const;
    bool ContentToViewport(Mat4& out) const;
    /// How far (viewport space) the content must move to sit inside its bounds after moving by
    /// `delta`.
    Vec2 OffsetToBounds(const Rect& content, const Rect& view, Vec2 delta) const;
    /// Moves the content by `delta` in viewport space.
    void MoveContent(Vec2 delta);
    Vec2 ContentPosition() const;  ///< the content's origin in viewport space
    void NotifyIfMoved();

    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    bool m_horizontal = false;
    bool m_vertical = true;
    MovementType m_movementType = MovementType::Elastic;
    float m_elasticity = 0.1f;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;
    float m_scrollSensitivity = 60.0f;

    Vec2 m_velocity{0.0f};
    bool m_dragging = false;
    Vec2 m_pointerStart{0.0f};  ///< viewport space, at begin drag
    Vec2 m_contentStart{0.0f};  ///< content origin in viewport space, at begin drag
    Vec2 m_previousPosition{0.0f};
    bool m_hasPrevious = false;
    Vec2 m_notifiedPosition{-1.0f};
    mutable bool m_warned = false;
    Listeners<Vec2> m_onValueChanged;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::MovementType, "Unrestricted", "Elastic", "Clamped");
