/*
 * Builds one stage from the catalogue row, then forwards the play controller's commands to it.
 * Init sets m_stage once the template has proved to hold a MainGameStage. The forwarding methods
 * test it, so before Init or after a failed build they do nothing, or return 0 or an empty set.
 */
#include "game/stage/MainGameObjectManager.h"

#include "engine/core/Log.h"
#include "game/stage/MainGameStage.h"
#include "game/stage/MainGameStageDefine.h"

void MainGameObjectManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_playerPrefab", m_playerPrefab);
    r.Field("m_enemyPrefab", m_enemyPrefab);
    r.Field("m_treasurePrefab", m_treasurePrefab);
    r.Field("m_cloudPrefab", m_cloudPrefab);
    r.Field("m_stage", m_stage, engine::FieldUse::Runtime);
}

void MainGameObjectManager::Init() {
    const MainGameStageDefine::StageInfo* info = MainGameStageDefine::GetStageInfo();
    if (!info) return;  // GetStageInfo has said why
    engine::GameObject* made = engine::Instantiate(info->stageObject(), &transform());
    if (!made) return;  // the template loader has said why
    MainGameStage* stage = made->GetComponent<MainGameStage>();
    if (!stage) {
        engine::Log::Line("stage template '", info->stageObject().path(),
                          "': no MainGameStage at its root; no stage is built");
        engine::Destroy(*made);
        return;
    }
    m_stage = stage;
    // The stage must stand in its final place before its Init, which reads the player marker's
    // world position and adds a navigation mesh without passing a transform.
    made->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    stage->Init(m_playerPrefab, m_enemyPrefab, m_treasurePrefab, m_cloudPrefab);
}

void MainGameObjectManager::StartPlay() {
    if (m_stage) m_stage->StartPlay();
}

void MainGameObjectManager::StopAllCharacter() {
    if (m_stage) m_stage->StopPlay();
}

void MainGameObjectManager::ReStartAllCharacter() {
    if (m_stage) m_stage->ReStartAllCharacter();
}

// Without a stage the result is 0, which callers take as no points left.
int32_t MainGameObjectManager::FoundPlayer() {
    return m_stage ? m_stage->FoundPlayer() : 0;
}

void MainGameObjectManager::ClearWalk() {
    if (m_stage) m_stage->ClearWalk();
}

MainGameCharacterCameraManager::StageColliders MainGameObjectManager::GetColliders() const {
    return m_stage ? m_stage->GetColliders() : MainGameCharacterCameraManager::StageColliders{};
}
