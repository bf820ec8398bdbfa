#pragma once
// ParticleSystem: an emitter of camera-facing quads. It plays while its object is active: each
// activation clears it and, with `playOnAwake`, plays it from the start; deactivation clears
// it. It simulates in scaled time after LateUpdate (also in headless runs, where nothing is
// drawn), emits from its object's world position along the object's up axis, and keeps its
// particles in world space.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class ParticleBlend : uint8_t { Alpha, Additive };

struct ParticleBurst {
    float time = 0.0f;  ///< seconds into each cycle, 0 <= time < duration
    int count = 10;
    void Reflect(Reflector& r) {
        r.Field("time", time);
        r.Field("count", count);
    }
};

struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;       ///< seconds since birth
    float lifetime = 1.0f;  ///< seconds
};

class ParticleSystem : public Behaviour {
    ENGINE_COMPONENT(ParticleSystem)
public:
    void Reflect(Reflector& r) override;

    /// Starts emitting from the beginning of a cycle (keeps living particles).
    void Play();
    /// Stops emitting; living particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    /// Emits `count` particles now, whether playing or not.
    void Emit(int count);
    /// True while emitting, and for a finished non-looping cycle while particles live.
    bool isPlaying() const { return m_playing; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }

    /// Advances by `dt` scaled seconds; the render system calls it once per frame.
    void Simulate(float dt);

    // --- Authored settings (see Reflect for the field names) ---
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;       ///< seconds per cycle, > 0
    float rateOverTime = 10.0f;  ///< particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;     ///< further births are dropped
    float startLifetime = 1.0f;  ///< seconds
    float startSpeed = 2.0f;     ///< units per second along the emission direction
    float spreadAngle = 25.0f;   ///< degrees between the up axis and the edge of the cone
    float shapeRadius = 0.0f;    ///< births spread over a disc of this radius (0: a point)
    float gravity = 0.0f;        ///< units per second², along world -Y
    float startSize = 0.2f;      ///< quad width at birth, world units
    float endSize = 0.2f;        ///< at the end of life
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    ParticleBlend blend = ParticleBlend::Alpha;
    uint32_t seed = 1;  ///< the random sequence restarts from it on each activation

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Spawn(float age);
    void Validate();

    std::vector<Particle> m_particles;
    bool m_playing = false;
    bool m_emitting = false;
    float m_cycleTime = 0.0f;
    float m_emitCarry = 0.0f;  ///< fraction of a particle owed by rateOverTime
    std::mt19937 m_random;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleBlend, "Alpha", "Additive");
