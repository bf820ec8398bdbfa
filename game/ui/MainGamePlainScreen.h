#pragma once
// MainGamePlainScreen: a full-screen page with one close button, standing in for a screen that
// takes a finish callback (the settings menu's template points at one until the menu itself is
// built). Play shows it; the close button invokes the finish callback once and destroys the
// screen, the contract of the shared layer's menus.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

class MainGamePlainScreen : public engine::Behaviour {
    ENGINE_COMPONENT(MainGamePlainScreen)
public:
    using Callback = std::function<void()>;

    /// Binds the close button to finish with `callbackFinish`.
    void Play(Callback callbackFinish);

    void Reflect(engine::Reflector& r) override;

private:
    void Close();

    engine::Ref<engine::Button> m_closeButton;  ///< authored
    Callback m_callbackFinish;
    bool m_closed = false;  ///< runtime: the finish callback has run
};
