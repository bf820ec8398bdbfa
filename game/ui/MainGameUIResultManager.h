#pragma once
// MainGameUIResultManager: the end of an attempt. A clear or failure logo slides in from the
// left (700 units, 0.35 s, out-back), then the result layer dims the scene to 70 % black over
// 0.5 s and shows the single NextButton at once. It sits on a child of the in-game screen, which
// initialises it; the play controller decides when each step shows. All on scaled time.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

class MainGameUIResultManager : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameUIResultManager)
public:
    using Callback = std::function<void()>;

    static constexpr float kSlideFrom = 700.0f;  ///< units left of the resting place
    static constexpr float kSlideTime = 0.35f;   ///< seconds
    static constexpr float kDimAlpha = 0.7f;     ///< the dimming layer's final alpha
    static constexpr float kDimTime = 0.5f;      ///< seconds

    /// Hides both logos and the next button, takes the image on this object as the dimming
    /// layer and disables it, hides this object.
    void Init();
    void DrawClearLogo();   ///< shows this object and slides the clear logo in
    void DrawFailedLogo();  ///< shows this object and slides the failure logo in
    /// The result layer whose next button invokes `callbackFinishResult` (every press, until
    /// the reload). `callbackPlayAdvertisementMovie` is not invoked: no control offers it.
    void DrawResult(Callback callbackPlayAdvertisementMovie, Callback callbackFinishResult);
    /// The same layer for a failure.
    void DrawFailedResult(Callback callbackFinishFailedResult);

    void Reflect(engine::Reflector& r) override;

private:
    void SlideIn(engine::GameObject& logo);
    void DrawResultLayer(Callback callbackFinish);

    engine::Ref<engine::Image> m_clearLogo;       ///< authored; local x 0 is its resting place
    engine::Ref<engine::GameObject> m_failed;     ///< authored; the failure logo
    engine::Ref<engine::Button> m_nextButton;     ///< authored; the result's only button
    engine::Ref<engine::Image> m_cacheFadeImage;  ///< the image on this object, from Init
};
