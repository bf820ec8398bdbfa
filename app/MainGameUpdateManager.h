#pragma once
// MainGameUpdateManager: the play controller of one attempt. It starts play, receives the two
// reports that can end the attempt (the player reached the exit, a guard caught the player),
// decides between clear and failure (the first decided outcome wins), advances and saves the
// stage number on a clear, and runs the timed clear and failed sequences that hand over to the
// result screens.
//
// It lives in the "MainGame" scene description; MainGameSequence calls Init once per load, before
// the world is built, and PlayStart on the tap that starts play. The player and the guards reach
// it only through the two class-wide callbacks, so they hold no reference to it. Main thread only.
#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

class MainGameObjectManager;
class MainGameUIManager;
class MainGameCameraManager;
class MainGameGoal;

class MainGameUpdateManager : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameUpdateManager)
public:
    enum class State : int32_t {
        Non = 0,             ///< initialised, play not started
        Play = 1,            ///< play is running
        DrawEscapeZone = 2,  ///< declared; nothing enters it
        Finish = 3,          ///< clear or failure decided; later outcomes are ignored
    };

    using Callback = std::function<void()>;

    // --- Reports (one slot each, replaced by every Init) ----------------------------------------

    /// The player has arrived at the exit `goal` (MainGamePlayer, from its per-frame or trigger
    /// code). Invoke as `if (s_clearGame) s_clearGame(goal);`. Bound by Init to the initialised
    /// controller; a binding left over from a destroyed controller does nothing.
    static inline std::function<void(MainGameGoal& goal)> s_clearGame;
    /// A guard has caught the player. Invoke as `if (s_foundEnemy) s_foundEnemy();`. Bound like
    /// s_clearGame.
    static inline std::function<void()> s_foundEnemy;

    // --- Operations ---------------------------------------------------------------------------

    /// Stores the managers (`mainCamera` is the camera switcher) and the two outcome callbacks,
    /// binds s_clearGame and s_foundEnemy to this controller and sets the state to Non. Once per
    /// scene load, before the world is built.
    ///   callbackResult      invoked at the end of the clear sequence (the clear result follows)
    ///   callbackFinishGame  handed to the failed result's next button (the scene reloads)
    void Init(MainGameObjectManager& objectManager, MainGameUIManager& uiManager,
              MainGameCameraManager& mainCamera, Callback callbackResult,
              Callback callbackFinishGame);

    /// Main camera, player and in-game UI start; the state becomes Play. Called once per load,
    /// in Non, by the main game sequence; no state check.
    void PlayStart();

    State state() const { return m_state; }

    void Reflect(engine::Reflector& r) override;

    /// Seconds after the door opens at which the clear sequence's steps run (scaled time).
    static constexpr float kClearLogoAt = 0.2f;
    static constexpr float kGoalCameraAt = 1.2f;
    static constexpr float kClearWalkAt = 1.7f;
    static constexpr float kResultAt = 2.2f;
    /// Seconds after the fatal catch at which the failure logo and the failed result show.
    static constexpr float kFailedLogoAt = 1.0f;
    static constexpr float kFailedResultAt = 2.0f;

private:
    void foundEnemy();
    void clearGame(MainGameGoal& goal);
    void failedGame();
    /// Door, clear logo, goal camera, clear walk, result; waits in scaled time. Ends with its
    /// owner (the scene's reload).
    engine::Routine yWaitClearGame(engine::Ref<MainGameGoal> goal);
    /// Failure logo, then the failed result; waits in scaled time.
    engine::Routine yWaitFailedGame();

    engine::Ref<MainGameObjectManager> m_objectManager;  ///< world builder; set by Init
    engine::Ref<MainGameUIManager> m_uiManager;          ///< UI root; set by Init
    engine::Ref<MainGameCameraManager> m_cameraManager;  ///< camera switcher; set by Init
    Callback m_callbackResult;
    Callback m_callbackFinishGame;
    State m_state = State::Non;
};

ENGINE_ENUM_NAMES(MainGameUpdateManager::State, "Non", "Play", "DrawEscapeZone", "Finish");
