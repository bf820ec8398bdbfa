/*
 * Turns an object every frame and, if bobbing is on, moves it around the position recorded by
 * Start, so offsets never accumulate.
 */
#include "engine/render/Spinner.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void Spinner::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("degreesPerSecond", degreesPerSecond);
    r.Field("bobHeight", bobHeight);
    r.Field("bobPeriod", bobPeriod);
    r.Field("m_phase", m_phase, FieldUse::Runtime);
}

void Spinner::Start() {
    m_basePosition = transform().localPosition();
}

void Spinner::Update() {
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    transform().Rotate(degreesPerSecond * dt);
    if (bobHeight != 0.0f && bobPeriod > 0.0f) {
        m_phase = std::fmod(m_phase + dt, bobPeriod);
        // One period is a full sine wave: 0.5 s into a 2 s period gives sin = 1, the full
        // bobHeight.
        const float y = bobHeight * std::sin(m_phase / bobPeriod * 6.2831853f);
        transform().SetLocalPosition(m_basePosition + Vec3(0.0f, y, 0.0f));
    }
}

}  // namespace engine
