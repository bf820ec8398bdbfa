#pragma once
// MainGamePlayer: the character the user steers (Templates/MainGame/Player). Its points (m_hp)
// are at once its life and its score; they pick the costume level through the thresholds of
// MainGameDefine and so which of the five MainGameClothModel children is shown. The joystick
// writes `speed`; the per-frame step moves and turns the character from it in Play. Touching a
// treasure adds its points; touching the exit walks the character into the doorway and reports
// the clear through MainGameUpdateManager::s_clearGame. Registers itself as
// WorkMainGame::s_player in Init.
//
// Every catch costs its points: no blink is started after one, so two guards that catch in quick
// succession both take theirs (MainGameDefine::invincibleTime stays authored and unread).
#include <array>
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "game/stage/MainGameDefine.h"

namespace engine {
class CharacterController;
}  // namespace engine

class MainGameClothModel;
class MainGameGoal;
class MainGamePlayerStatus;
class MainGameTreasure;

class MainGamePlayer : public engine::Behaviour {
    ENGINE_COMPONENT(MainGamePlayer)
public:
    enum class State : int32_t {
        BeforeStart = 0,  ///< created or stopped; guards ignore the character
        Play = 1,         ///< steerable; the only state in which guards see or catch it
        Clear = 2,        ///< touched the exit; being drawn into the doorway
        ClearWalk = 3,    ///< walking along world +Z out through the door
        Dead = 4,         ///< points reached 0 through damage
    };
    using Cloath = MainGameDefine::Cloath;

    /// Seconds of the walk into the doorway (move and turn together).
    static constexpr float kDoorWalkTime = 0.5f;
    /// Below this squared length `speed` counts as zero (a deflection of 0.00001).
    static constexpr float kMinSpeedSqr = 9.99999944e-11f;
    /// At or below this deflection the character moves without turning. Compared as a length:
    /// in floats 0.1 squared lies above 0.01, so a squared test would turn at exactly 0.1.
    static constexpr float kTurnThreshold = 0.1f;

    /// Joystick deflection, length at most 1: x steers world x, y steers world z. Written by
    /// the joystick and the desktop keys; read in Play.
    engine::Vec2 speed{0.0f, 0.0f};

    /// Starting points and costume; registers the character as WorkMainGame::s_player.
    void Init();
    void StartPlay();
    /// Sets speed to zero and stops the controller at once.
    void StopMove();
    /// StopMove, then BeforeStart.
    void StopPlayer();
    /// Applies one catch (-damage), restarts the damage effect and returns the points left.
    int32_t DamagePlayer();
    void ClearWalk();

    State state() const { return m_state; }
    int32_t hp() const { return m_hp; }
    Cloath cloath() const { return m_cloath; }
    /// The shown costume model.
    MainGameClothModel* currentModel() const;

    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void move();
    void turnTowards(const engine::Vec3& direction);
    void changeHp(int32_t changeHp);
    Cloath getCloth() const;
    void DebugTestDamage();
    void touchGoal(MainGameGoal& goal);
    void touchTreasure(MainGameTreasure& treasure);
    void reportStatus(bool isHpAnimation);
    void showModel(Cloath cloath, bool show);

    float m_moveSpead = 5.0f;        ///< world units per second at full deflection
    float m_rotationSpeed = 360.0f;  ///< degrees per second
    /// One model per costume level, indexed by Cloath.
    std::array<engine::Ref<MainGameClothModel>, static_cast<size_t>(Cloath::Max)> m_cloathModels;
    engine::Ref<engine::GameObject> m_damageParticle;  ///< restarted on every catch
    engine::Ref<MainGamePlayerStatus> m_playerStatus;  ///< points bar and level pictures
    engine::Ref<engine::CharacterController> m_cacheCharacterController;
    State m_state = State::BeforeStart;  ///< runtime
    int32_t m_hp = 1;  ///< runtime: 0..clothThreshold[4] after any change; Init sets playerHp
    Cloath m_cloath = Cloath::LV1;  ///< runtime: the level of m_hp, index of the shown model
};

ENGINE_ENUM_NAMES(MainGamePlayer::State, "BeforeStart", "Play", "Clear", "ClearWalk", "Dead");
