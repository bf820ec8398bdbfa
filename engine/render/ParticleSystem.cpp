/*
 * Emits particles from bursts and a steady rate, moves them and drops them when their life ends.
 * Simulate first advances the living particles, then walks the emission cycle through the step and
 * hands each birth to Spawn with the age it will have at the end of the step. This keeps emission
 * even when a step is long or crosses a cycle boundary. Enabling reseeds the random sequence, so
 * Spawn draws the same numbers after every activation.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ParticleSystem::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("playOnAwake", playOnAwake);
    r.Field("looping", looping);
    r.Field("duration", duration);
    r.Field("rateOverTime", rateOverTime);
    r.Field("bursts", bursts);
    r.Field("maxParticles", maxParticles);
    r.Field("startLifetime", startLifetime);
    r.Field("startSpeed", startSpeed);
    r.Field("spreadAngle", spreadAngle);
    r.Field("shapeRadius", shapeRadius);
    r.Field("gravity", gravity);
    r.Field("startSize", startSize);
    r.Field("endSize", endSize);
    r.Field("startColor", startColor);
    r.Field("endColor", endColor);
    r.Field("blend", blend);
    r.Field("seed", seed);
    int count = particleCount();
    r.Field("particleCount", count, FieldUse::Runtime);
    r.Field("isPlaying", m_playing, FieldUse::Runtime);
    if (r.reading()) Validate();
}

void ParticleSystem::Validate() {
    // std::max would let a NaN first argument through, so non-finite values are replaced before
    // the limits apply.
    auto finiteOr = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    // The floor above 0 matters to Simulate: with a looping duration of 0 its steps would be 0
    // long and its loop would not end.
    duration = std::max(finiteOr(duration, 5.0f), 0.01f);
    rateOverTime = std::max(finiteOr(rateOverTime, 0.0f), 0.0f);
    maxParticles = std::max(maxParticles, 0);
    startLifetime = std::max(finiteOr(startLifetime, 1.0f), 0.0f);
    spreadAngle = std::clamp(finiteOr(spreadAngle, 0.0f), 0.0f, 180.0f);
    shapeRadius = std::max(finiteOr(shapeRadius, 0.0f), 0.0f);
}

void ParticleSystem::Play() {
    Validate();
    m_playing = m_emitting = true;
    m_cycleTime = 0.0f;
    m_emitCarry = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    m_emitting = false;
    // Simulate moves particles whatever this flag says, so the living ones still finish.
    m_playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    m_particles.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn(0.0f);
}

void ParticleSystem::Spawn(float age) {
    if (static_cast<int>(m_particles.size()) >= maxParticles) return;
    if (age >= startLifetime) return;  // born and gone within the same step
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Transform& t = transform();
    // Uniform over the spherical cap of the cone around the up axis.
    const float cosSpread = std::cos(glm::radians(spreadAngle));
    // Cap area grows linearly with the cosine, so a uniform cosine gives uniform directions; a
    // spread of 180 degrees covers the whole sphere.
    const float cosTheta = 1.0f - unit(m_random) * (1.0f - cosSpread);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = unit(m_random) * 6.2831853f;
    const Vec3 local{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    Vec3 offset{0.0f};
    if (shapeRadius > 0.0f) {
        // The square root keeps the disc evenly filled: a draw of 0.25 gives half the radius,
        // which encloses a quarter of the area.
        const float r = shapeRadius * std::sqrt(unit(m_random));
        const float a = unit(m_random) * 6.2831853f;
        offset = t.TransformDirection({r * std::cos(a), 0.0f, r * std::sin(a)});
    }
    Particle p;
    p.velocity = t.TransformDirection(local) * startSpeed;
    p.lifetime = startLifetime;
    // A particle born part-way through the step has already moved for the rest of it.
    p.position = t.position() + offset + p.velocity * age;
    p.velocity.y -= gravity * age;
    p.age = age;
    m_particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f)) return;
    // Living particles move before any births, since Spawn already accounts for a newborn's share
    // of the step.
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    float remaining = dt;
    while (m_emitting && remaining > 0.0f) {
        const float start = m_cycleTime;
        const float step = std::min(remaining, duration - start);
        const float end = start + step;
        // With duration 1, m_cycleTime 0.8 and dt 0.5, the first pass has step 0.2 and stepEnd
        // 0.2. A birth at 0.9 then gets age 0.1 + 0.3 = 0.4; the second pass covers the other 0.3.
        const float stepEnd = dt - remaining + step;  // of this cycle step within dt
        for (const ParticleBurst& b : bursts)
            if (b.time >= start && b.time < end)
                for (int i = 0; i < b.count; ++i) Spawn(end - b.time + (dt - stepEnd));
        m_emitCarry += rateOverTime * step;
        // At rate 10 and steps of 0.25, 2.5 gives 2 births and carries 0.5; the next step reaches
        // 3.
        const int n = static_cast<int>(m_emitCarry);
        m_emitCarry -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            // Spread births evenly over the step.
            const float birth = start + step * (static_cast<float>(i) + 0.5f) / n;
            Spawn(end - birth + (dt - stepEnd));
        }
        remaining -= step;
        m_cycleTime = end;
        if (m_cycleTime >= duration) {
            if (looping) {
                m_cycleTime = 0.0f;
            } else {
                m_emitting = false;
            }
        }
    }
    if (!m_emitting && m_playing && m_particles.empty()) m_playing = false;
}

void ParticleSystem::OnEnable() {
    m_random.seed(seed);
    Clear();
    if (playOnAwake) Play();
    Runtime::Current().Get<RenderSystem>().Add(*this);
}

void ParticleSystem::OnDisable() {
    Stop(true);
    if (auto* rs = Runtime::Current().Find<RenderSystem>()) rs->Remove(*this);
}

}  // namespace engine
