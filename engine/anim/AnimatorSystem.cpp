#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"

namespace engine {

void AnimatorSystem::Add(Animator& animator) {
    if (std::find(m_animators.begin(), m_animators.end(), &animator) == m_animators.end())
        m_animators.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    m_animators.erase(std::remove(m_animators.begin(), m_animators.end(), &animator),
                      m_animators.end());
}

void AnimatorSystem::AfterUpdate(const TimeState& time) {
    // A colour binder from another module may run code that disables animators; walk a copy.
    // Objects are deleted only at the end of the frame, so every pointer stays valid here.
    m_pass = m_animators;
    for (Animator* a : m_pass) {
        if (!LifecycleAccess::IsLive(*a)) continue;
        a->Advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime
                                                                       : time.deltaTime);
    }
}

}  // namespace engine
