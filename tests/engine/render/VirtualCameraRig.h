#pragma once
// Test support for camera tests: a runtime, a main camera object with a brain, and helpers
// that make virtual cameras and step frames.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"

namespace engine::test {

class CameraRig : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    Runtime rt;
    GameObject& mainCamera = GameObject::Create("Main Camera");
    CameraBrain& brain = mainCamera.AddComponent<CameraBrain>();

    /// A camera that stays where it is put: no targets.
    VirtualCamera& MakeCamera(const std::string& name, int priority, const Vec3& position,
                              bool active = true) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition(position);
        if (!active) o.SetActive(false);
        VirtualCamera& c = o.AddComponent<VirtualCamera>();
        c.SetPriority(priority);
        return c;
    }
    GameObject& MakeTarget(const std::string& name, const Vec3& position) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition(position);
        return o;
    }
    void Run(int frames, float dt = kStep) {
        for (int i = 0; i < frames; ++i) rt.RunFrame(dt);
    }
    /// Runs whole frames of `dt` for `seconds` (rounded to the nearest frame count).
    void RunFor(float seconds, float dt = kStep) { Run(static_cast<int>(seconds / dt + 0.5f), dt); }
    Vec3 shown() const { return mainCamera.transform().position(); }
};

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace engine::test
