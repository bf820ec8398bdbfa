#pragma once
// MainGameDrawNumAnimation: one animated two-digit number of the status display. A SetNum while
// idle plays "Count Animator_count" from its start and shows the number; SetNum calls within the
// next 0.8 s of scaled time add to it without restarting. Two digits and ten digit pictures: a
// count that would pass 99 shows 99.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Image;
class Sprite;
}  // namespace engine

class MainGameDrawNumAnimation : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameDrawNumAnimation)
public:
    static constexpr float kCountTime = 0.8f;  ///< seconds one count animation lasts
    static constexpr int32_t kMaxCount = 99;   ///< the largest number two digits show
    static constexpr const char* kCountState = "Count Animator_count";

    /// Shows `num` (>= 1) or, while a count runs, adds it to the number shown.
    void SetNum(int32_t num);

    int32_t localCount() const { return m_localCount; }
    float animationTime() const { return m_animationTime; }

    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowCount();

    /// Authored; resource paths of the digit pictures, index = digit.
    std::array<std::string, 10> m_numSprites;
    /// Authored; [0] the units digit, [1] the tens digit.
    std::array<engine::Ref<engine::Image>, 2> m_numbers;
    /// The pictures of m_numSprites, loaded in Awake (nullptr where a path fails to load).
    std::array<std::shared_ptr<const engine::Sprite>, 10> m_digitSprites;
    engine::Ref<engine::Animator> m_cacheAnimator;  ///< the Animator on this object, from Awake
    float m_animationTime = 0.0f;  ///< seconds left of the current count; <= 0 when idle
    int32_t m_localCount = 0;      ///< the number shown, 0..99
};
