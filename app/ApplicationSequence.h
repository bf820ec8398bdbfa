#pragma once
// ApplicationSequence: the splash scene's only logic. Before its first frame it loads the stage
// number and the saved settings, fades the maker's logo in and out (0.5 s wait, 0.33 s in, 1.0 s
// held, 0.33 s out: 2.16 s) and then loads "MainGame". It reacts to no input, so the splash
// cannot be skipped. Shown once per process.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
}

class ApplicationSequence : public engine::Behaviour {
    ENGINE_COMPONENT(ApplicationSequence)
public:
    static constexpr float kWaitBeforeLogo = 0.5f;
    static constexpr float kFadeTime = 0.33f;
    static constexpr float kLogoHeld = 1.0f;
    /// The scene the splash hands over to.
    static constexpr const char* kNextScene = "MainGame";

    void Reflect(engine::Reflector& r) override;

protected:
    void Start() override;

private:
    engine::Ref<engine::CanvasGroup> m_tarvinLogo;  ///< authored; the maker's logo
};
