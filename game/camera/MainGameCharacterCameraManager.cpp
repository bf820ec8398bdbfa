/*
 * Switches cameras by activating and deactivating the objects of table rows, with m_useCameraNo as
 * the one record of the current row. Init sets the starting row, targets and bounds; ChangeCamera
 * then moves the index along with the active object.
 */
#include "game/camera/MainGameCharacterCameraManager.h"

#include "app/WorkMainGame.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/CameraConfiner.h"
#include "engine/render/VirtualCamera.h"
#include "game/player/MainGamePlayer.h"

namespace {

// A row may have no camera; switching to it then activates nothing.
void SetRowActive(const MainGameCharacterCameraManager::VirtualCameraInfo& row, bool active) {
    if (row.virtualcamera) row.virtualcamera->gameObject().SetActive(active);
}

}  // namespace

void MainGameCharacterCameraManager::VirtualCameraInfo::Reflect(engine::Reflector& r) {
    r.Field("debugName", debugName);
    r.Field("virtualcamera", virtualcamera);
    r.Field("isFollowPlayer", isFollowPlayer);
    r.Field("isLookAtPlayer", isLookAtPlayer);
}

void MainGameCharacterCameraManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_virtualCameras", m_virtualCameras);
    r.Field("m_useCameraNo", m_useCameraNo);
}

void MainGameCharacterCameraManager::Init(const StageColliders& stageColliders) {
    for (const VirtualCameraInfo& row : m_virtualCameras) SetRowActive(row, false);
    // An authored index outside the table leaves all rows inactive until ChangeCamera picks one.
    if (m_useCameraNo >= 0 && static_cast<size_t>(m_useCameraNo) < m_virtualCameras.size())
        SetRowActive(m_virtualCameras[static_cast<size_t>(m_useCameraNo)], true);

    MainGamePlayer* player = WorkMainGame::s_player.get();
    // Without a player the target is null, and the flagged rows are still given it.
    engine::Transform* target = player ? &player->transform() : nullptr;
    for (size_t i = 0; i < m_virtualCameras.size(); ++i) {
        engine::VirtualCamera* camera = m_virtualCameras[i].virtualcamera.get();
        if (!camera) continue;
        if (m_virtualCameras[i].isFollowPlayer) camera->SetFollow(target);
        if (m_virtualCameras[i].isLookAtPlayer) camera->SetLookAt(target);
        // The row index doubles as the key: row 2 looks up GameCamera::Goal. A row the stage has
        // no volume for keeps its confiner as it was.
        const auto bound = stageColliders.find(static_cast<GameCamera>(i));
        if (bound == stageColliders.end()) continue;
        if (engine::CameraConfiner* confiner = camera->confiner())
            confiner->SetBoundingVolume(bound->second);  // a row without one ignores its volume
    }
}

void MainGameCharacterCameraManager::ChangeCamera(GameCamera gameCamera) {
    const auto rows = static_cast<int32_t>(m_virtualCameras.size());
    if (m_useCameraNo >= 0 && m_useCameraNo < rows)
        SetRowActive(m_virtualCameras[static_cast<size_t>(m_useCameraNo)], false);
    // Stored even if the table has no such row; the range checks on both sides then skip the
    // switching. From Main to Goal, row 1 goes off, the index becomes 2 and row 2 goes on.
    m_useCameraNo = static_cast<int32_t>(gameCamera);
    if (m_useCameraNo >= 0 && m_useCameraNo < rows)
        SetRowActive(m_virtualCameras[static_cast<size_t>(m_useCameraNo)], true);
}

void MainGameCharacterCameraManager::StopFollowGoalCamera() {
    const auto goal = static_cast<size_t>(GameCamera::Goal);
    // The cast picks the overload: Init passes a Transform pointer, so a bare nullptr would not
    // say which one is meant.
    if (goal < m_virtualCameras.size() && m_virtualCameras[goal].virtualcamera)
        m_virtualCameras[goal].virtualcamera->SetFollow(static_cast<engine::GameObject*>(nullptr));
}
