#pragma once
// CameraCycle: shows a list of virtual cameras one after another, each for `holdTime` seconds,
// by enabling one camera component and disabling the others; the brain blends at every
// change. For attract modes and galleries; game flow switches cameras itself.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

class CameraCycle : public Behaviour {
    ENGINE_COMPONENT(CameraCycle)
public:
    void Reflect(Reflector& r) override;

    const std::vector<Ref<VirtualCamera>>& cameras() const { return m_cameras; }
    void SetCameras(std::vector<Ref<VirtualCamera>> cameras);
    float holdTime() const { return m_holdTime; }
    void SetHoldTime(float seconds) { m_holdTime = seconds; }
    /// Index in `cameras` of the camera shown now; -1 before Start or with an empty list.
    int current() const { return m_current; }

protected:
    void Start() override;
    void Update() override;

private:
    void Show(int index);

    std::vector<Ref<VirtualCamera>> m_cameras;
    float m_holdTime = 3.0f;  ///< seconds per camera, scaled time; 0 or less stays on the first
    bool m_ignoreTimeScale = false;
    int m_current = -1;
    float m_elapsed = 0.0f;
};

}  // namespace engine
