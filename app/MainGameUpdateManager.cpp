#include "app/MainGameUpdateManager.h"

#include <limits>

#include "app/WorkLumo10.h"
#include "common/ads/LumoCommonDefine.h"
#include "common/settings/CommonSettingsSaveData.h"
#include "common/settings/SaveKeys.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/camera/MainGameCharacterCameraManager.h"
#include "game/sound/MainGameSound.h"
#include "game/stage/MainGameGoal.h"
#include "game/stage/MainGameObjectManager.h"
#include "game/ui/MainGameUIManager.h"

namespace {

using GameCamera = MainGameCharacterCameraManager::GameCamera;

/// stageNo + 1, held at the largest 32-bit value: the count only grows, and a wrap would send a
/// player who cleared that many stages back to a negative number.
int32_t NextStageNo(int32_t stageNo) {
    if (stageNo == std::numeric_limits<int32_t>::max()) return stageNo;
    return stageNo + 1;
}

}  // namespace

void MainGameUpdateManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_objectManager", m_objectManager, engine::FieldUse::Runtime);
    r.Field("m_uiManager", m_uiManager, engine::FieldUse::Runtime);
    r.Field("m_cameraManager", m_cameraManager, engine::FieldUse::Runtime);
    r.Field("m_state", m_state, engine::FieldUse::Runtime);
}

void MainGameUpdateManager::Init(MainGameObjectManager& objectManager, MainGameUIManager& uiManager,
                                 MainGameCameraManager& mainCamera, Callback callbackResult,
                                 Callback callbackFinishGame) {
    m_objectManager = &objectManager;
    m_uiManager = &uiManager;
    m_cameraManager = &mainCamera;
    m_callbackResult = std::move(callbackResult);
    m_callbackFinishGame = std::move(callbackFinishGame);
    // Through a Ref: a report that arrives after this controller's scene is gone (and before the
    // next Init) reaches nothing instead of a destroyed object.
    engine::Ref<MainGameUpdateManager> self(this);
    s_clearGame = [self](MainGameGoal& goal) {
        if (MainGameUpdateManager* m = self.get()) m->clearGame(goal);
    };
    s_foundEnemy = [self] {
        if (MainGameUpdateManager* m = self.get()) m->foundEnemy();
    };
    m_state = State::Non;
}

void MainGameUpdateManager::PlayStart() {
    m_cameraManager->ChangeCamera(GameCamera::Main);
    m_objectManager->StartPlay();
    m_uiManager->StartPlay();
    m_state = State::Play;
}

void MainGameUpdateManager::foundEnemy() {
    // The catch hurts whatever the state: a guard whose dash began before the clear still lands.
    const int32_t hp = m_objectManager->FoundPlayer();
    if (hp <= 0) failedGame();
}

void MainGameUpdateManager::failedGame() {
    if (m_state == State::Finish) return;
    m_state = State::Finish;
    StartRoutine(yWaitFailedGame());
}

void MainGameUpdateManager::clearGame(MainGameGoal& goal) {
    if (m_state == State::Finish) return;
    if (!CommonSettingsSaveData::s_isTutorialComp) {
        // Does nothing unless agreed and opted in; tried again on every clear until it succeeds.
        if (LumoCommonDefine* define = LumoCommonDefine::instance()) define->AdjustTutorialComp();
    }
    // Saved before any of the clear is shown: leaving during the sequence still counts it.
    WorkLumo10::SetStageNo(NextStageNo(WorkLumo10::stageNo()));
    CommonSettingsSaveData::WriteInt(SaveKeys::kStageNo, WorkLumo10::stageNo());
    CommonSettingsSaveData::Flush();
    m_state = State::Finish;
    StartRoutine(yWaitClearGame(engine::Ref<MainGameGoal>(&goal)));
}

engine::Routine MainGameUpdateManager::yWaitClearGame(engine::Ref<MainGameGoal> goal) {
    if (MainGameGoal* g = goal.get()) g->OpenDoor();
    co_await engine::WaitForSeconds{kClearLogoAt};
    m_uiManager->DrawClearLogo();
    engine::Audio::Play(MainGameSound::kClear);
    co_await engine::WaitForSeconds{kGoalCameraAt - kClearLogoAt};
    m_cameraManager->ChangeCamera(GameCamera::Goal);
    co_await engine::WaitForSeconds{kClearWalkAt - kGoalCameraAt};
    // Released in the step the walk starts: the camera holds its view as the player walks out.
    if (MainGameCharacterCameraManager* table = m_cameraManager->characterCameraManager())
        table->StopFollowGoalCamera();
    m_objectManager->ClearWalk();
    co_await engine::WaitForSeconds{kResultAt - kClearWalkAt};
    if (m_callbackResult) m_callbackResult();
}

engine::Routine MainGameUpdateManager::yWaitFailedGame() {
    co_await engine::WaitForSeconds{kFailedLogoAt};
    m_uiManager->DrawFailed();
    engine::Audio::Play(MainGameSound::kFailure);
    co_await engine::WaitForSeconds{kFailedResultAt - kFailedLogoAt};
    m_uiManager->DrawFailedResult(m_callbackFinishGame);
}
