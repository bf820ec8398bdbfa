#pragma once
// A runtime that runs frames of 1/60 s, and helpers for tween tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace engine::test {

inline constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        Log::SetEchoToStderr(false);
        Log::ClearTail();
    }
    ~TweenTest() override { Log::SetEchoToStderr(true); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.RunFrame(kFrame);
    }
    GameObject& Make(const std::string& name = "Object") { return GameObject::Create(name); }
    TweenService& service() { return rt.Get<TweenService>(); }

    Runtime rt;
};

/// Degrees of yaw of a forward vector, in (-180, 180]; +Z is 0, +X is 90.
inline float Yaw(const Vec3& forward) {
    return glm::degrees(std::atan2(forward.x, forward.z));
}

}  // namespace engine::test
