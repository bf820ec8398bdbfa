#pragma once
// CameraSystem: the registry of enabled virtual cameras and camera brains, and the step that
// moves them. After every LateUpdate (so that targets moved by updates, tweens and late updates
// are in place) it runs, for each brain in enabling order: move every enabled virtual camera
// once for this frame, then let the brain choose, blend and write. Cameras that no brain moved
// are moved last with scaled time, so a virtual camera works without a brain too.
#include <cstdint>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class VirtualCamera;
class CameraBrain;

class CameraSystem : public Subsystem {
public:
    /// Before the UI's layout in the same hook: world-space UI reads the camera's pose.
    int order() const override { return -100; }
    void AfterLateUpdate(const TimeState& time) override;
    void OnSceneUnloaded() override;

    /// The enabled virtual camera that a brain shows: the highest priority, and among equal
    /// priorities the one enabled most recently. nullptr when none is enabled.
    VirtualCamera* Highest() const;
    const std::vector<VirtualCamera*>& cameras() const { return m_cameras; }

    // --- Called by the components from OnEnable / OnDisable ---
    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);
    void Add(CameraBrain& brain);
    void Remove(CameraBrain& brain);
    /// A stamp larger than every earlier one.
    uint64_t NextStamp() { return ++m_stamp; }

    /// Moves every enabled virtual camera not yet moved in `frame` by `deltaTime` seconds.
    void UpdateCameras(float deltaTime, int64_t frame);

private:
    std::vector<VirtualCamera*> m_cameras;  ///< enabled ones; OnDisable removes before destruction
    std::vector<CameraBrain*> m_brains;
    std::vector<VirtualCamera*> m_cameraPass;
    std::vector<CameraBrain*> m_brainPass;
    uint64_t m_stamp = 0;
};

}  // namespace engine
