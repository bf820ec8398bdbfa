#pragma once
// AnimatorSystem: advances every enabled Animator once per frame, after all Updates and the
// navigation step (so parameters set in Update and agent moves of this frame are seen), before
// routines and tweens.
#include <cstddef>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class Animator;

class AnimatorSystem : public Subsystem {
public:
    /// After navigation agents (order 0) in the same hook.
    int order() const override { return 50; }
    void AfterUpdate(const TimeState& time) override;

    // --- Called by Animator from OnEnable / OnDisable ---
    void Add(Animator& animator);
    void Remove(Animator& animator);
    size_t count() const { return m_animators.size(); }

private:
    std::vector<Animator*> m_animators;  ///< enabled ones; OnDisable removes before destruction
    std::vector<Animator*> m_pass;
};

}  // namespace engine
