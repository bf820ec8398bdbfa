#pragma once
// MainGameUIHeader: the header bar: the settings button (SystemButton), the retry button
// (RetryButton) and the "Stage N" label. The label is built once, in Init; a clear that advances
// the stage number shows on the next load. On a desktop, Escape presses the settings button
// while it is shown.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Camera;
class Text;
}  // namespace engine

class MainGameUIHeader : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameUIHeader)
public:
    using Callback = std::function<void()>;

    /// Draws through `uiCamera`; a click of the settings button invokes
    /// `callbackOpenRegulationWindow` and one of the retry button `callbackRetry` (listeners
    /// are added, never removed); labels the stage; hides the retry button.
    void Init(engine::Camera* uiCamera, Callback callbackOpenRegulationWindow,
              Callback callbackRetry);
    void PlayTitle();   ///< retry button hidden
    void PlayInGame();  ///< retry button shown
    void PlayResult();  ///< settings button, then retry button hidden

    /// "Stage " and stageNo + 1 in decimal, held at the largest 32-bit value; a negative number
    /// reads as 0, the row it plays.
    static std::string StageLabel(int32_t stageNo);

    void Reflect(engine::Reflector& r) override;

protected:
    void Update() override;

private:
    engine::Ref<engine::Button> m_systemButton;  ///< authored; opens the settings menu
    engine::Ref<engine::Button> m_retryButton;   ///< authored; restarts the stage
    engine::Ref<engine::Text> m_stageNo;         ///< authored; "Stage N"
};
