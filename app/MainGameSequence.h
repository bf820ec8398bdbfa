#pragma once
// MainGameSequence: the root component of the "MainGame" scene and the game's top state machine.
// Each load of the scene plays exactly one attempt: the sequence builds the four managers from
// templates, wires them, shows the title, waits for the first tap (0.75 s of real time after the
// load at the earliest), sends a player who has not agreed to the current terms through the
// first-run flow, starts play, and reloads the scene 0.5 s (scaled) after a finish request.
//
// Entry points: Awake builds the managers (before any other component of the scene starts),
// Start wires them and shows the title, Update reads the starting tap. No public operations.
#include <cstdint>

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

class MainGameUpdateManager;
class MainGameObjectManager;
class MainGameUIManager;
class MainGameCameraManager;

class MainGameSequence : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameSequence)
public:
    enum class State : int32_t {
        BeforeTitle = 0,  ///< scene built, title shown, taps not yet accepted
        Title = 1,        ///< waiting for the tap that starts play
        Agreement = 2,    ///< the first-run settings flow is on screen
        MainGame = 3,     ///< an attempt is played (or its failed result is shown)
        Advertising = 4,  ///< the clear result is shown
    };

    State state() const { return m_state; }

    void Reflect(engine::Reflector& r) override;

    /// Real seconds after the title is shown before a tap is taken.
    static constexpr float kTitleDelay = 0.75f;
    /// Scaled seconds between a finish request and the reload.
    static constexpr float kFadeOutWait = 0.5f;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void callbackAgreement();
    void callbackResult();
    void callbackFinishGame();
    void playAdvertisementMovie();
    void finishResultMove();
    /// Waits 0.5 s of scaled time, stops every routine of the sequence (so a second request
    /// made meanwhile reloads nothing more) and reloads "MainGame". Ends with the scene.
    engine::Routine yWaitFadeOut();

    engine::TemplateRef m_objectManagerPrefab;  ///< authored; root carries MainGameObjectManager
    engine::TemplateRef m_uiManagerPrefab;      ///< authored; root carries MainGameUIManager
    engine::TemplateRef m_cameraManagerPrefab;  ///< authored; root carries MainGameCameraManager
    engine::TemplateRef m_lightManagerPrefab;   ///< authored; the scene's lights, no logic
    engine::Ref<MainGameUpdateManager> m_updateManager;  ///< authored; part of the scene
    engine::Ref<MainGameObjectManager> m_objectManager;  ///< built in Awake
    engine::Ref<MainGameUIManager> m_uiManager;          ///< built in Awake
    engine::Ref<MainGameCameraManager> m_cameraManager;  ///< built in Awake
    State m_state = State::BeforeTitle;
    int64_t m_agreementEndedFrame = -1;  ///< the frame the first-run flow last handed back in
};

ENGINE_ENUM_NAMES(MainGameSequence::State, "BeforeTitle", "Title", "Agreement", "MainGame",
                  "Advertising");
