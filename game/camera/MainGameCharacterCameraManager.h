#pragma once
// MainGameCharacterCameraManager: the table of virtual cameras of the game scene, one row per
// situation (title, play, goal, three spare rows). Exactly one row's camera object is active
// after Init; ChangeCamera switches rows by deactivating the old row and activating the new
// one, and the camera brain blends to it because it is the most recently enabled camera.
//
// Template: Templates/MainGame/CameraManager holds the table beside the UI camera and the brain
// (see MainGameCameraManager.h).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {
class BoxCollider;
class VirtualCamera;
}  // namespace engine

class MainGameCharacterCameraManager : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameCharacterCameraManager)
public:
    /// The row index of the camera table and the key of a stage's confiner volumes.
    enum class GameCamera : int32_t { Title = 0, Main = 1, Goal = 2, Test1 = 3, Test2 = 4, Test3 = 5 };

    /// One table row.
    struct VirtualCameraInfo {
        std::string debugName;                        ///< the authors' label
        engine::Ref<engine::VirtualCamera> virtualcamera;  ///< the camera of this row
        bool isFollowPlayer = false;  ///< Init makes the player's transform its follow target
        bool isLookAtPlayer = false;  ///< Init makes the player's transform its look-at target
        void Reflect(engine::Reflector& r);
    };

    /// The stage's camera bounds (MainGameStage::GetColliders): at most one volume per camera.
    /// Built and handed over within one call; the colliders belong to the stage.
    using StageColliders = std::map<GameCamera, engine::BoxCollider*>;

    /// Deactivates every row's camera object, activates row m_useCameraNo, binds the rows that
    /// ask for it to WorkMainGame::s_player and gives each row with a confiner its stage volume.
    /// Call after the player has registered itself.
    void Init(const StageColliders& stageColliders);
    /// Deactivates the active row, makes `gameCamera` the active row and activates it (also when
    /// it is the active row already: the camera is then the most recently enabled one again).
    void ChangeCamera(GameCamera gameCamera);
    /// Clears the follow target of the Goal row; its look-at target stays, so it keeps aiming
    /// at the player walking out through the door.
    void StopFollowGoalCamera();

    /// Index of the active row.
    int32_t useCameraNo() const { return m_useCameraNo; }
    const std::vector<VirtualCameraInfo>& virtualCameras() const { return m_virtualCameras; }

    void Reflect(engine::Reflector& r) override;

private:
    /// Indexed by GameCamera; at least rows Title, Main and Goal.
    std::vector<VirtualCameraInfo> m_virtualCameras;
    /// The active row; its authored value is the row that Init activates.
    int32_t m_useCameraNo = 0;
};

ENGINE_ENUM_NAMES(MainGameCharacterCameraManager::GameCamera, "Title", "Main", "Goal", "Test1",
                  "Test2", "Test3");
