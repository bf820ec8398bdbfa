#include "engine/ui/UITweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The callbacks hold plain pointers: each tween is bound to the component they point at and
// dies before it.

TweenHandle UITween::AnchorPos(RectTransform& rt, Vec2 to, float seconds) {
    // Two coordinates travel as the first two channels of the service's four-channel tween,
    // so that one handle carries the ease, delay and relative options for both.
    RectTransform* p = &rt;
    return Tween::To(
        rt,
        [p] {
            const Vec2 a = p->anchoredPosition();
            return engine::Color{a.x, a.y, 0.0f, 0.0f};
        },
        [p](const engine::Color& c) {
            p->SetAnchoredPosition({c.r, c.g});
        },
        engine::Color{to.x, to.y, 0.0f, 0.0f}, seconds);
}

TweenHandle UITween::AnchorPosX(RectTransform& rt, float to, float seconds) {
    RectTransform* p = &rt;
    return Tween::To(
        rt, [p] { return p->anchoredPosition().x; },
        [p](float x) {
            p->SetAnchoredPosition({x, p->anchoredPosition().y});
        },
        to, seconds);
}

TweenHandle UITween::AnchorPosY(RectTransform& rt, float to, float seconds) {
    RectTransform* p = &rt;
    return Tween::To(
        rt, [p] { return p->anchoredPosition().y; },
        [p](float y) {
            p->SetAnchoredPosition({p->anchoredPosition().x, y});
        },
        to, seconds);
}

TweenHandle UITween::LocalMove(RectTransform& rt, const Vec3& to, float seconds) {
    return Tween::LocalMove(rt.transform(), to, seconds);
}

TweenHandle UITween::LocalMoveX(RectTransform& rt, float to, float seconds) {
    return Tween::LocalMoveX(rt.transform(), to, seconds);
}

TweenHandle UITween::LocalMoveY(RectTransform& rt, float to, float seconds) {
    return Tween::LocalMoveY(rt.transform(), to, seconds);
}

TweenHandle UITween::Fade(CanvasGroup& group, float alpha, float seconds) {
    CanvasGroup* g = &group;
    return Tween::To(
        group, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, seconds);
}

TweenHandle UITween::Color(Graphic& graphic, const engine::Color& to, float seconds) {
    Graphic* g = &graphic;
    return Tween::To(
        graphic, [g] { return g->color(); }, [g](const engine::Color& c) { g->SetColor(c); }, to,
        seconds);
}

TweenHandle UITween::Fade(Graphic& graphic, float alpha, float seconds) {
    Graphic* g = &graphic;
    return Tween::Fade(
        graphic, [g] { return g->color(); }, [g](const engine::Color& c) { g->SetColor(c); }, alpha,
        seconds);
}

}  // namespace engine
