#pragma once
// MainGameTitleUIManager: the title screen. Its full-screen TitleButton has no handler: the tap
// (or Return or Space) that leaves the title is read by the main game sequence as a press
// anywhere on the screen. The prompt speaks of tapping where the player has a finger, of
// clicking and Space where a mouse and keyboard.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Camera;
}  // namespace engine

class MainGameTitleUIManager : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameTitleUIManager)
public:
    /// The canvas is drawn by `uiCamera`, plane distance 1.
    void Init(engine::Camera* uiCamera);
    void DrawTitle();   ///< shows the screen
    void CloseTitle();  ///< hides the screen

    void Reflect(engine::Reflector& r) override;

    /// The prompt's wording where a mouse and keyboard are the player's (the template's is the
    /// touch wording).
    static constexpr const char* kDesktopPrompt = "CLICK OR PRESS SPACE";
    static constexpr float kDesktopPromptScale = 0.82f;

private:
    engine::Ref<engine::Button> m_titleButton;  ///< authored; covers the screen
};
