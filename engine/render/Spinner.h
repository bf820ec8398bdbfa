#pragma once
// Spinner: turns its object at a constant rate and bobs it up and down, in scaled time. Demo
// content (galleries, test scenes) uses it where a looping motion needs no authored clip.
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class Spinner : public Behaviour {
    ENGINE_COMPONENT(Spinner)
public:
    void Reflect(Reflector& r) override;

    Vec3 degreesPerSecond{0.0f, 90.0f, 0.0f};  ///< local Euler rates
    float bobHeight = 0.0f;                    ///< amplitude along the parent's up, units
    float bobPeriod = 2.0f;                    ///< seconds per bob, > 0

protected:
    void Start() override;
    void Update() override;

private:
    Vec3 m_basePosition{0.0f};
    float m_phase = 0.0f;  ///< seconds into the bob
};

}  // namespace engine
