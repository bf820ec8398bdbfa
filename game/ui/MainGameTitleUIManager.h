#pragma once
// MainGameTitleUIManager: the title screen. Its full-screen TitleButton has no handler: the tap
// that leaves the title is read by the main game sequence as a press anywhere on the screen.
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

private:
    engine::Ref<engine::Button> m_titleButton;  ///< authored; covers the screen
};
