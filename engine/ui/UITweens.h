#pragma once
// Tweens of UI values through the tween service (engine/tween/Tween.h): the same handles,
// options and rules (easing, delays, loops, SetUpdate(true) for menus shown at time scale 0).
// Each tween is bound to the component it changes and dies with it.
//
//   UITween::AnchorPos(logo, {0, 0}, 0.3f).SetEase(Ease::OutBack);
//   UITween::Fade(group, 0.0f, 0.33f).OnComplete([this] { Next(); });
//
// Local-position tweens move the engine Transform (like Tween::LocalMove); the RectTransform
// turns that into its anchored position at the next layout.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

class UITween {
public:
    /// The anchored position, both axes in one tween.
    static TweenHandle AnchorPos(RectTransform& rt, Vec2 to, float seconds);
    static TweenHandle AnchorPosX(RectTransform& rt, float to, float seconds);
    static TweenHandle AnchorPosY(RectTransform& rt, float to, float seconds);
    /// The local position (the pivot relative to the parent's pivot), or one axis of it.
    static TweenHandle LocalMove(RectTransform& rt, const Vec3& to, float seconds);
    static TweenHandle LocalMoveX(RectTransform& rt, float to, float seconds);
    static TweenHandle LocalMoveY(RectTransform& rt, float to, float seconds);
    /// A canvas group's alpha.
    static TweenHandle Fade(CanvasGroup& group, float alpha, float seconds);
    /// An image's (or text's) colour, all four channels, or only its alpha.
    static TweenHandle Color(Graphic& graphic, const engine::Color& to, float seconds);
    static TweenHandle Fade(Graphic& graphic, float alpha, float seconds);
};

}  // namespace engine
