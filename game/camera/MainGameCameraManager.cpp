/*
 * Passes Init, ChangeCamera and StopFollowGoalCamera on to the referenced camera table and keeps
 * no switching state of its own. Its three references are filled through Reflect; nothing here
 * assigns them. While the table reference is empty, each relay does nothing and reports nothing,
 * so the caller can't tell.
 */
#include "game/camera/MainGameCameraManager.h"

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"

engine::Camera* MainGameCameraManager::uiCamera() const {
    return m_uiCamera.get();
}

MainGameCharacterCameraManager* MainGameCameraManager::characterCameraManager() const {
    return m_characterCameraManager.get();
}

void MainGameCameraManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_mainCameraBrain", m_mainCameraBrain);
    r.Field("m_uiCamera", m_uiCamera);
    r.Field("m_characterCameraManager", m_characterCameraManager);
}

void MainGameCameraManager::Init(
    const MainGameCharacterCameraManager::StageColliders& stageColliders) {
    if (m_characterCameraManager) m_characterCameraManager->Init(stageColliders);
}

void MainGameCameraManager::ChangeCamera(GameCamera gameCamera) {
    if (m_characterCameraManager) m_characterCameraManager->ChangeCamera(gameCamera);
}

void MainGameCameraManager::StopFollowGoalCamera() {
    if (m_characterCameraManager) m_characterCameraManager->StopFollowGoalCamera();
}
