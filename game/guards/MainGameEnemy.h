#pragma once
// MainGameEnemy: one patrolling guard. It walks an authored cycle of steps (wait, search, turn,
// walk to a point) on the navigation mesh. When its vision zone touches the character in Play it
// stops, faces the character, shows the exclamation mark, jumps with a spin, flashes red and grows
// its catch zone; if the character leaves the enlarged vision zone first, the guard calms down and
// resumes, and if the catch zone reaches the character first, the model dashes at it, the catch
// is reported (MainGameUpdateManager::s_foundEnemy), the model flies off and the guard is removed
// 3 s later. A guard catches at most once.
//
//   Non ──Move's turn done──▶ Patrol ──arrived──▶ Non (next step)
//   Non/Patrol/Finish ──sighting──▶ Gaze ──catch zone──▶ Attack ──fly-away done──▶ destroyed
//   Gaze ──escape──▶ (0.5 s descent) ──▶ Patrol, the interrupted step run again
//   any ──Finish()──▶ Finish ──1 s after the restart──▶ the state before
//
// Timers: Wait and Search run on unscaled time (they end while the game is paused); turns, walks,
// the jump, the dash and the fly-away run on scaled time. Every tween and delayed call is bound to
// the guard, so none outlives it. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class CanvasGroup;
class MeshRenderer;
class NavMeshAgent;
}  // namespace engine

class MainGamePlayer;
class MainGameEnemyCollisionManager;

class MainGameEnemy : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameEnemy)
public:
    enum class State : int32_t { Non = 0, Patrol = 1, Gaze = 2, Attack = 3, Stop = 4, Finish = 5 };
    enum class MovementPattern : int32_t { Wait = 0, Search = 1, Roll = 2, Move = 3 };

    /// One authored step of the patrol cycle.
    struct MovementPatternInfo {
        MovementPattern pattern = MovementPattern::Wait;
        engine::Ref<engine::GameObject> patrolPoint;  ///< Move: where to walk (its x and z)
        /// Wait, Search: seconds; Roll: seconds of the turn; Move: speed and acceleration
        /// (2 when <= 0).
        float value1 = -1.0f;
        float value2 = -1.0f;  ///< Roll: target heading, degrees about world up
        void Reflect(engine::Reflector& r);
    };

    static constexpr float kArrivalDistance = 0.1f;  ///< remaining distance that ends a walk
    static constexpr int kMaxDashFrames = 1000;      ///< the dash gives up after this many frames
    static constexpr float kDashStep = 0.15f;        ///< world units per frame of the dash
    static constexpr float kNearPoint = 1.5f;  ///< closer than this to its point, a walk is measured every frame
    static constexpr int kFarCheckInterval = 7;  ///< frames skipped between measurements farther away

    /// Takes the cycle over, wires the zones, shows the guard with its agent stopped.
    void Init(std::vector<MovementPatternInfo> movementPatternInfo);
    /// Starts the cycle at step 0 when it has at least two steps.
    void StartPlay();
    /// Halts the guard and remembers its state; running timers are left alone.
    void Finish();
    /// In 1 s of scaled time, the state and the agent's stopped flag saved by Finish return.
    void ReStart();

    const std::vector<MovementPatternInfo>& movementPatterns() const { return m_movementPatterns; }
    State state() const { return m_state; }
    int32_t movementPatternNo() const { return m_movementPatternNo; }

    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void changeNextMovementPattern(bool isIncrement);
    void contactSearchZone(MainGamePlayer& player);
    void callbackFound();
    void callbackEscapePlayer();
    /// The walk of a Move step is over: at the point, or its point cannot be reached at all.
    bool Arrived();
    void SetSpeedParameter(float value);
    engine::Transform* model() const;

    engine::Routine yTrackingPlayer();  ///< the dash; waits a frame per step, at most 1000
    engine::Routine yBlink();           ///< three red flashes of 0.1 s, 0.6 s in all
    engine::Routine yWaitRestart();     ///< waits 1 s of scaled time

    engine::Ref<engine::Animator> m_cacheAnimator;  ///< authored; its object is the model
    engine::Ref<MainGameEnemyCollisionManager> m_collisionManager;  ///< authored
    std::vector<MovementPatternInfo> m_movementPatterns;  ///< the cycle, from the placement
    engine::Ref<engine::CanvasGroup> m_exclamation;       ///< authored; the "!" over the head
    engine::Ref<engine::GameObject> m_head;                ///< authored; the mark's home parent
    engine::Ref<engine::MeshRenderer> m_meshRenderer;      ///< authored; the flashed body
    engine::Ref<engine::NavMeshAgent> m_cacheAgent;        ///< the agent on this object
    State m_state = State::Non;
    State m_beforeStopState = State::Non;  ///< saved by Finish
    bool m_isAgentStopped = false;         ///< saved by Finish
    int32_t m_movementPatternNo = 0;       ///< current step; never reset
    engine::TweenHandle m_movePatternTween;     ///< the timer or tween of the current step
    engine::SequenceHandle m_attackSequence;    ///< the jump after a sighting, the descent after
                                                ///< an escape
    int m_farChecksSkipped = 0;                 ///< frames since the walk was last measured
};

ENGINE_ENUM_NAMES(MainGameEnemy::State, "Non", "Patrol", "Gaze", "Attack", "Stop", "Finish");
ENGINE_ENUM_NAMES(MainGameEnemy::MovementPattern, "Wait", "Search", "Roll", "Move");
