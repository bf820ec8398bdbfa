#pragma once
// MainGameClothModel: one costume-level model of the player (Templates/MainGame/Costume/LV1..5).
// The player shows exactly one at a time and drives it through the animator's "Speed" float and
// the layer-0 states "Change", "Damage" and "Dead". The blink flashes the first material of the
// body renderer ("Color_8C6512B0") white and back every 0.1 s while the player is invulnerable.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine

class MainGameClothModel : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameClothModel)
public:
    /// Seconds of each half of a blink (white, then the model's own colour).
    static constexpr float kBlinkHalfPeriod = 0.1f;

    /// The animator float "Speed": world units per second of the player's last move.
    void SetSpeed(float speed);
    /// Plays "Change" / "Damage" / "Dead" on layer 0 from its start, at once.
    void ChangeAnimation();
    void DamageAnimation();
    void DeadAnimation();

    /// True while a blink runs.
    bool IsBlink() const;
    /// Starts the blink (a running one is restarted); it runs until StopBlink or destruction.
    void StartBlink();
    /// Stops the blink and puts the model's own colour back.
    void StopBlink();
    /// Flashes white and back for ever. Waits on scaled time; stopped by StopBlink, by the
    /// model's deactivation or destruction.
    engine::Routine yBlink();

    engine::Animator* animator() const { return m_cacheAnimator.get(); }
    engine::MeshRenderer* meshRenderer() const { return m_meshRenderer.get(); }

    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::MeshRenderer> m_meshRenderer;  ///< the body; material 0 is flashed
    engine::Ref<engine::Animator> m_cacheAnimator;     ///< on the model's own object
    engine::RoutineId m_blinkRoutine = 0;              ///< 0: no blink running
    engine::Color m_defaultColor{1.0f, 1.0f, 1.0f, 1.0f};  ///< the body's own colour
};
