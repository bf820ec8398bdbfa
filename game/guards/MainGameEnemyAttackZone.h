#pragma once
// MainGameEnemyAttackZone: a guard's catch zone, a trigger volume on its own object, shown only
// between a sighting and the end of the catch or escape. StartScaling spreads it from a line at
// the guard (local scale (0, 1, 0)) to local scale (1.35, 1, 1.7) over 2 s; the character in
// Play entering it is caught.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

class MainGameEnemyAttackZone : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameEnemyAttackZone)
public:
    static constexpr engine::Vec3 kFullScale{1.35f, 1.0f, 1.7f};
    static constexpr float kGrowSeconds = 2.0f;

    /// Keeps the catch callback (may be empty), then Erase.
    void Init(std::function<void()> callbackFound);
    /// Completes a growth still running, starts a new one from (0, 1, 0) and shows the zone.
    void StartScaling();
    /// Completes a growth still running and hides the zone; the scale stays where it ended.
    void Erase();

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

private:
    engine::SequenceHandle m_scalingSequence;  ///< the running growth, may be empty
    std::function<void()> m_callbackFound;     ///< the catch
};
