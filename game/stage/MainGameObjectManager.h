#pragma once
// MainGameObjectManager: the world builder of the game scene, created by the main game
// sequence from Templates/MainGame/ObjectManager. Init builds the stage of the current stage
// number (MainGameStageDefine::GetStageInfo) under itself; afterwards it is the play
// controller's one handle on the characters.
#include <cstdint>

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "game/camera/MainGameCharacterCameraManager.h"

class MainGameStage;

class MainGameObjectManager : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameObjectManager)
public:
    /// Instantiates the catalogue row's stage at this object's origin and assembles it. Without
    /// a catalogue row or with a broken stage template nothing is built (the cause is logged).
    void Init();
    /// The player enters Play.
    void StartPlay();
    /// The player stops (BeforeStart), then every guard is finished.
    void StopAllCharacter();
    /// The player enters Play, then every guard restarts.
    void ReStartAllCharacter();
    /// Applies one catch to the player and returns its points left (0 or less: failed).
    int32_t FoundPlayer();
    /// The player walks out through the door.
    void ClearWalk();
    /// The stage's camera bounds, for MainGameCameraManager::Init.
    MainGameCharacterCameraManager::StageColliders GetColliders() const;

    /// The stage built by Init, or nullptr.
    MainGameStage* stage() const { return m_stage.get(); }

    void Reflect(engine::Reflector& r) override;

private:
    engine::TemplateRef m_playerPrefab;    ///< Templates/MainGame/Player
    engine::TemplateRef m_enemyPrefab;     ///< the guard; used once guards exist
    engine::TemplateRef m_treasurePrefab;  ///< Templates/MainGame/Treasure
    engine::TemplateRef m_cloudPrefab;     ///< Templates/MainGame/Cloud
    engine::Ref<MainGameStage> m_stage;    ///< runtime: the stage of this load
};
