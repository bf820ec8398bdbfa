#pragma once
// CameraBrain: sits on the main camera's object and shows the live virtual camera through it.
//
// The live camera is the CameraSystem's choice (highest priority, most recently enabled among
// equals). Every change of the live camera blends from the pose shown at that moment, a blend
// in progress included, to the new camera, over the blend found for the pair (customBlends,
// else defaultBlend). The first camera after none is a cut. With no virtual camera enabled the
// brain leaves its transform and lens as they are.
//
// The brain steps after every LateUpdate (see CameraSystem), in scaled time or, with
// ignoreTimeScale, in real time. It writes the pose to its own transform and the lens to the
// Camera component on its object when there is one; headless runs compute the same poses.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/render/CameraBlend.h"
#include "engine/render/CameraState.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

class CameraBrain : public Behaviour {
    ENGINE_COMPONENT(CameraBrain)
public:
    CameraBrain();
    ~CameraBrain() override;
    void Reflect(Reflector& r) override;

    // --- Authored settings ---
    const CameraBlendDefinition& defaultBlend() const { return m_defaultBlend; }
    void SetDefaultBlend(const CameraBlendDefinition& blend) { m_defaultBlend = blend; }
    const std::vector<CustomCameraBlend>& customBlends() const { return m_customBlends; }
    void SetCustomBlends(std::vector<CustomCameraBlend> blends) {
        m_customBlends = std::move(blends);
    }
    bool ignoreTimeScale() const { return m_ignoreTimeScale; }
    void SetIgnoreTimeScale(bool ignore) { m_ignoreTimeScale = ignore; }

    // --- What the brain shows ---
    /// The camera chosen at the last step (the blend's destination while blending).
    VirtualCamera* liveCamera() const { return m_liveCamera.get(); }
    bool isBlending() const { return m_blend != nullptr; }
    /// Elapsed share of the running blend's time, 0..1; 0 when not blending.
    float activeBlendProgress() const;
    /// The incoming camera's weight: the blend curve at activeBlendProgress; 0 when not blending.
    float activeBlendWeight() const;
    /// The pose and lens written at the last step. Meaningful once hasOutput() is true.
    const CameraState& outputState() const { return m_output; }
    bool hasOutput() const { return m_hasOutput; }

    /// One step of `deltaTime` seconds: choose, advance the blend, write. The CameraSystem calls
    /// it after moving the virtual cameras.
    void UpdateBrain(float deltaTime);
    /// This frame's step length in the brain's time (scaled, or real with ignoreTimeScale).
    float StepDeltaTime() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Blend;
    static CameraState Evaluate(Blend& blend);
    static void Advance(Blend& blend, float deltaTime);
    static int Depth(const Blend& blend);
    void StartBlend(VirtualCamera& incoming, const CameraBlendDefinition& definition);
    void Write(const CameraState& state);

    CameraBlendDefinition m_defaultBlend;
    std::vector<CustomCameraBlend> m_customBlends;
    bool m_ignoreTimeScale = false;

    Ref<VirtualCamera> m_liveCamera;
    std::unique_ptr<Blend> m_blend;
    CameraState m_output;
    bool m_hasOutput = false;
};

}  // namespace engine
