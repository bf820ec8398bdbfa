/*
 * Hides the clear effect in Awake; OpenDoor then starts up to three independent timed actions, one
 * rotation per leaf and a delayed activation of the effect. Each reference is tested on its own,
 * so an unset one does not hold back the others.
 */
#include "game/stage/MainGameGoal.h"

#include "engine/tween/Tween.h"

engine::Transform* MainGameGoal::doorOpenPosition() const {
    return m_doorOpenPosition ? &m_doorOpenPosition->transform() : nullptr;
}

void MainGameGoal::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_doorOpenPosition", m_doorOpenPosition);
    r.Field("m_rightDoor", m_rightDoor);
    r.Field("m_leftDoor", m_leftDoor);
    r.Field("m_clearEffect", m_clearEffect);
}

void MainGameGoal::Awake() {
    if (m_clearEffect) m_clearEffect->SetActive(false);
}

void MainGameGoal::OpenDoor() {
    if (m_rightDoor) engine::Tween::Rotate(m_rightDoor->transform(), {0.0f, 90.0f, 0.0f}, kOpenTime);
    if (m_leftDoor) engine::Tween::Rotate(m_leftDoor->transform(), {0.0f, -90.0f, 0.0f}, kOpenTime);
    // Real time, bound to the effect: it shows while play is paused, and dies with the stage.
    if (m_clearEffect) {
        // The callback holds its own Ref and tests it again, because the effect may be gone when
        // the delay ends.
        engine::Ref<engine::GameObject> effect = m_clearEffect;
        engine::Tween::DelayedCall(
            kOpenTime,
            [effect] {
                if (effect) effect->SetActive(true);
            },
            true)
            .SetTarget(*m_clearEffect);
    }
}
