/*
 * Scrolls a content rect inside a viewport by drag, wheel, glide and spring, measuring in the
 * viewport's local space. Drag, wheel and LateUpdate share one path: GetBounds measures content
 * and view, OffsetToBounds gives the correction a planned move needs at the ends, and MoveContent
 * applies the sum to the content's anchored position. OnDrag moves the content but leaves speed
 * and notification to LateUpdate, which samples the velocity during a drag and afterwards uses it
 * to glide or spring back. Listeners hear of a move through NotifyIfMoved, which compares
 * normalized positions.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Built from the Transform's present values rather than the cached localToCanvas, so moves made
// since the last layout pass count. The order matches RectTransform::Layout.
Mat4 LocalMatrix(const Transform& t) {
    return glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Mat4(1.0f), t.localScale());
}

/// How far a content pulled `overshoot` past an end is shown past it: almost the pull for small
/// pulls, never more than the view's size.
float Rubber(float overshoot, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // A pull of 100 in a view of 400 gives 100 * 0.55 / 400 = 0.1375, so (1 - 1 / 1.1375) * 400,
    // about 48, is shown.
    const float shown = (1.0f - 1.0f / (std::abs(overshoot) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overshoot < 0.0f ? -shown : shown;
}

/// A critically damped spring from `current` toward `target` over about `smoothTime` seconds;
/// updates `velocity` and never passes the target.
float SpringTo(float current, float target, float& velocity, float smoothTime, float dt) {
    // An elasticity of 0 is allowed, so this floor keeps the division below finite.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // A polynomial approximation of exp(-x), which stays stable for long frames.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // True when the result has reached or crossed the target from either side. The speed is
    // dropped too, or it would carry the next step past.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

}  // namespace

void ScrollRect::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("content", m_content);
    r.Field("viewport", m_viewport);
    r.Field("horizontal", m_horizontal);
    r.Field("vertical", m_vertical);
    r.Field("movementType", m_movementType);
    r.Field("elasticity", m_elasticity);
    r.Field("inertia", m_inertia);
    r.Field("decelerationRate", m_decelerationRate);
    r.Field("scrollSensitivity", m_scrollSensitivity);
    r.Field("velocity", m_velocity, FieldUse::Runtime);
    r.Field("dragging", m_dragging, FieldUse::Runtime);
    if (r.reading()) {
        // Loaded values bypass the setters, so they are passed through them here to get the same
        // limits.
        SetElasticity(m_elasticity);
        SetDecelerationRate(m_decelerationRate);
    }
}

RectTransform* ScrollRect::content() const {
    return m_content.get();
}

void ScrollRect::SetContent(RectTransform* rt) {
    m_content = rt;
    m_warned = false;
    // Without this, the jump from the old content's position to the new one's would be measured as
    // drag speed.
    m_hasPrevious = false;
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = m_viewport.get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* rt) {
    m_viewport = rt;
    m_warned = false;
}

void ScrollRect::SetElasticity(float seconds) {
    m_elasticity = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.1f;
}

void ScrollRect::SetDecelerationRate(float rate) {
    // The rate is the share of speed kept after one second; above 1 a glide would accelerate.
    m_decelerationRate = std::isfinite(rate) ? std::clamp(rate, 0.0f, 1.0f) : 0.135f;
}

void ScrollRect::OnEnable() {
    m_hasPrevious = false;
    // NaN equals nothing, so the next NotifyIfMoved records the position, and its NaN test keeps
    // that first record from firing listeners.
    m_notifiedPosition = Vec2(NAN);
}

void ScrollRect::OnDisable() {
    // OnDrag checks this flag and not the enabled state, so clearing it ends a drag that is under
    // way.
    m_dragging = false;
    m_velocity = Vec2(0.0f);
}

bool ScrollRect::ContentToViewport(Mat4& out) const {
    const RectTransform* c = m_content.get();
    const RectTransform* v = viewport();
    if (!c || !v) return false;
    Mat4 m(1.0f);
    // Climbs from the content up to, but not including, the viewport, putting each parent's matrix
    // in front. Running out of parents means the content lies elsewhere.
    for (const Transform* t = &c->transform(); t != &v->transform(); t = t->parent()) {
        if (!t) {
            if (!m_warned)
                Log::Line("ScrollRect '", gameObject().name(), "': content '",
                          c->gameObject().name(), "' is not inside viewport '",
                          v->gameObject().name(), "'; the view does not scroll");
            m_warned = true;
            return false;
        }
        m = LocalMatrix(*t) * m;
    }
    out = m;
    return true;
}

bool ScrollRect::ViewportToContentParent(Mat4& out) const {
    Mat4 toViewport;
    if (!ContentToViewport(toViewport)) return false;
    // Strips the content's own matrix from the right, leaving its parent's space, in which the
    // anchored position is expressed.
    const Mat4 parentToViewport = toViewport * glm::inverse(LocalMatrix(m_content->transform()));
    out = glm::inverse(parentToViewport);
    return true;
}

bool ScrollRect::GetBounds(Rect& content, Rect& view) const {
    Mat4 m;
    if (!ContentToViewport(m)) return false;
    const Rect& r = m_content->rect();
    Vec2 lo(INFINITY), hi(-INFINITY);
    // All four corners are needed because a rotated content's extremes need not be its min and max
    // corners.
    for (const Vec2 corner : {r.min(), r.max(), Vec2(r.x, r.yMax()), Vec2(r.xMax(), r.y)}) {
        const Vec2 p(m * Vec4(corner, 0.0f, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    content = Rect::FromMinMax(lo, hi);
    view = viewport()->rect();
    return true;
}

Vec2 ScrollRect::ContentPosition() const {
    Mat4 m;
    if (!ContentToViewport(m)) return Vec2(0.0f);
    return Vec2(m[3]);
}

void ScrollRect::MoveContent(Vec2 delta) {
    if (delta == Vec2(0.0f)) return;
    Mat4 inv;
    if (!ViewportToContentParent(inv)) return;
    // With w = 0 the translation is ignored. Under a parent scaled by 2, a viewport move of 10
    // becomes 5.
    const Vec2 d(inv * Vec4(delta, 0.0f, 0.0f));
    m_content->SetAnchoredPosition(m_content->anchoredPosition() + d);
}

// Returns what must be added to `delta` so that no gap shows at an end. With a view from 0 to 100
// and content from -20 to 280, a delta of 50 puts the left edge at 30, so the offset is -30 and
// the content moves 20.
Vec2 ScrollRect::OffsetToBounds(const Rect& content, const Rect& view, Vec2 delta) const {
    Vec2 off(0.0f);
    if (m_movementType == MovementType::Unrestricted) return off;
    const Rect c{content.x + delta.x, content.y + delta.y, content.width, content.height};
    if (m_horizontal) {
        if (c.width <= view.width || c.x > view.x)
            off.x = view.x - c.x;  // content that fits rests at the left
        else if (c.xMax() < view.xMax())
            off.x = view.xMax() - c.xMax();
    }
    if (m_vertical) {
        if (c.height <= view.height || c.yMax() < view.yMax())
            off.y = view.yMax() - c.yMax();  // content that fits rests at the top
        else if (c.y > view.y)
            off.y = view.y - c.y;
    }
    return off;
}

Vec2 ScrollRect::normalizedPosition() const {
    Rect c, v;
    if (!GetBounds(c, v)) return Vec2(0.0f, 1.0f);
    const float w = c.width - v.width, h = c.height - v.height;
    // 0 is left or bottom, 1 right or top. An axis without room to scroll reports its resting end,
    // which also avoids dividing by zero.
    return {w > 0.0f ? (v.x - c.x) / w : 0.0f, h > 0.0f ? (v.y - c.y) / h : 1.0f};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    Rect c, v;
    if (!GetBounds(c, v)) return;
    Vec2 delta(0.0f);
    const float w = c.width - v.width, h = c.height - v.height;
    // Solves normalizedPosition for the content's edge. Values outside 0..1 are not clamped here.
    if (w > 0.0f && std::isfinite(p.x)) delta.x = (v.x - p.x * w) - c.x;
    if (h > 0.0f && std::isfinite(p.y)) delta.y = (v.y - p.y * h) - c.y;
    MoveContent(delta);
    NotifyIfMoved();
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::NotifyIfMoved() {
    const Vec2 n = normalizedPosition();
    if (n == m_notifiedPosition) return;
    const bool first = std::isnan(m_notifiedPosition.x);
    // Stored before the call, so a listener that scrolls again compares against the current
    // position.
    m_notifiedPosition = n;
    if (!first) m_onValueChanged.Invoke(n);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // A finger on a moving list stops it.
    m_velocity = Vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !m_content) return;
    Vec2 local;
    if (!viewport()->ScreenPointToLocal(e.position, local)) return;
    m_pointerStart = local;
    m_contentStart = ContentPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || !m_content) return;
    Vec2 local;
    if (!viewport()->ScreenPointToLocal(e.position, local)) return;
    const Vec2 now = ContentPosition();
    // Measured from the start of the drag, not from the last event, so rounding and rubber-banding
    // do not accumulate.
    Vec2 target = m_contentStart + (local - m_pointerStart);
    if (!m_horizontal) target.x = now.x;
    if (!m_vertical) target.y = now.y;
    Vec2 delta = target - now;
    Rect c, v;
    if (!GetBounds(c, v)) return;
    const Vec2 off = OffsetToBounds(c, v, delta);
    if (m_movementType == MovementType::Elastic) {
        for (int a = 0; a < 2; ++a)
            if (off[a] != 0.0f) delta[a] += off[a] - Rubber(off[a], v.size()[a]);
    } else if (m_movementType == MovementType::Clamped) {
        // Elastic content above goes to the end and then past it by the damped pull; clamped
        // content stops at the end.
        delta += off;
    }
    MoveContent(delta);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    m_dragging = false;
}

void ScrollRect::SetScrollSensitivity(float units) {
    m_scrollSensitivity = std::isfinite(units) ? std::max(units, 0.0f) : 0.0f;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !m_content || m_dragging || m_scrollSensitivity <= 0.0f) return;
    Rect c, v;
    if (!GetBounds(c, v)) return;
    // Away from the user shows what lies above: the content moves down.
    Vec2 delta(m_horizontal && !m_vertical ? e.scrollDelta * m_scrollSensitivity : 0.0f,
               m_vertical ? -e.scrollDelta * m_scrollSensitivity : 0.0f);
    // Elastic content stops at its ends here as well; the wheel has no rubber-banding.
    if (m_movementType != MovementType::Unrestricted) delta += OffsetToBounds(c, v, delta);
    m_velocity = Vec2(0.0f);
    MoveContent(delta);
    NotifyIfMoved();
    e.used = true;
}

void ScrollRect::LateUpdate() {
    const float dt = Time::unscaledDeltaTime();
    Rect c, v;
    if (!m_content || !GetBounds(c, v)) return;
    if (dt > 0.0f) {
        const Vec2 off = OffsetToBounds(c, v, Vec2(0.0f));
        if (!m_dragging && (off != Vec2(0.0f) || m_velocity != Vec2(0.0f))) {
            Vec2 delta(0.0f);
            for (int a = 0; a < 2; ++a) {
                if (!(a == 0 ? m_horizontal : m_vertical)) {
                    m_velocity[a] = 0.0f;
                } else if (m_movementType == MovementType::Elastic && off[a] != 0.0f) {
                    float speed = m_velocity[a];
                    // The spring runs from 0 to the remaining offset, so its result is this
                    // frame's step. The offset is measured anew next frame, while the speed
                    // carries over.
                    delta[a] = SpringTo(0.0f, off[a], speed, m_elasticity, dt);
                    if (std::abs(off[a] - delta[a]) < 0.01f) {
                        delta[a] = off[a];
                        speed = 0.0f;
                    }
                    m_velocity[a] = speed;
                } else if (m_inertia) {
                    // Raising to dt makes the slowdown independent of frame rate: at a rate of
                    // 0.135, a speed of 1000 falls to 135 after one second.
                    m_velocity[a] *= std::pow(m_decelerationRate, dt);
                    if (std::abs(m_velocity[a]) < 1.0f) m_velocity[a] = 0.0f;
                    delta[a] = m_velocity[a] * dt;
                } else {
                    m_velocity[a] = 0.0f;
                }
            }
            if (m_movementType == MovementType::Clamped) {
                // Tested with the step included, so a glide stops exactly at the end and loses its
                // speed.
                const Vec2 back = OffsetToBounds(c, v, delta);
                for (int a = 0; a < 2; ++a)
                    if (back[a] != 0.0f) {
                        delta[a] += back[a];
                        m_velocity[a] = 0.0f;
                    }
            }
            MoveContent(delta);
        }
        const Vec2 position = ContentPosition();
        if (m_dragging && m_inertia && m_hasPrevious) {
            const Vec2 measured = (position - m_previousPosition) / dt;
            // Blends over several frames: at dt = 0.02 a fifth of the new measurement enters, so
            // one jerky frame does not set the fling, and a finger held still lets the speed fade.
            m_velocity = glm::mix(m_velocity, measured, std::min(1.0f, dt * 10.0f));
        }
        m_previousPosition = position;
        m_hasPrevious = true;
    }
    // Outside the dt test, so drags and content size changes are reported even in a frame of zero
    // length.
    NotifyIfMoved();
}

}  // namespace engine
