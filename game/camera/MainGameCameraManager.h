#pragma once
// MainGameCameraManager: the camera switcher of the game scene, created by the main game
// sequence from Templates/MainGame/CameraManager. It holds the brain on the main camera, the
// UI camera (which draws the UI layer only) and the virtual-camera table, and relays the
// sequence's and play controller's calls to the table.
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "game/camera/MainGameCharacterCameraManager.h"

namespace engine {
class Camera;
class CameraBrain;
}  // namespace engine

class MainGameCameraManager : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameCameraManager)
public:
    using GameCamera = MainGameCharacterCameraManager::GameCamera;

    /// The camera that renders the UI canvases; handed to the UI root.
    engine::Camera* uiCamera() const;
    /// The virtual-camera table (the play controller calls its StopFollowGoalCamera directly).
    MainGameCharacterCameraManager* characterCameraManager() const;

    /// The table's Init. Call after the player has registered itself as WorkMainGame::s_player.
    void Init(const MainGameCharacterCameraManager::StageColliders& stageColliders);
    void ChangeCamera(GameCamera gameCamera);
    void StopFollowGoalCamera();

    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<engine::CameraBrain> m_mainCameraBrain;  ///< on the main camera
    engine::Ref<engine::Camera> m_uiCamera;              ///< culls everything but the UI layer
    engine::Ref<MainGameCharacterCameraManager> m_characterCameraManager;
};
