#pragma once
// UserInitialSettingsProgressCircle: the step dots of the first-run flow. Five dots in the
// flow's design, the longest path's step count; a shorter path hides the dots it does not use.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

class UserInitialSettingsProgressCircle : public engine::Behaviour {
    ENGINE_COMPONENT(UserInitialSettingsProgressCircle)
public:
    /// Shows dots 0..all-1 and hides the rest; shown dots below `now` turn opaque green, the
    /// others opaque black. Both numbers are lowered to the dot count when larger.
    void SetProgress(int now, int all);

    void Reflect(engine::Reflector& r) override;

private:
    std::vector<engine::Ref<engine::Image>> m_circle;  ///< authored; the dots, first step first
};
