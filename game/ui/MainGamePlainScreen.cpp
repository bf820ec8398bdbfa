/*
 * Shows a page and reports once when it is closed. Play stores the finish callback, shows the
 * object and binds the button to Close, which destroys the page and then runs the callback.
 */
#include "game/ui/MainGamePlainScreen.h"

#include "engine/assets/Reflect.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void MainGamePlainScreen::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_closeButton", m_closeButton);
    r.Field("m_closed", m_closed, engine::FieldUse::Runtime);
}

void MainGamePlainScreen::Play(Callback callbackFinish) {
    m_callbackFinish = std::move(callbackFinish);
    gameObject().SetActive(true);
    if (engine::Button* close = m_closeButton.get())
        close->onClick().AddListener([this] { Close(); });
}

void MainGamePlainScreen::Close() {
    // Two presses before the end of the frame's destruction finish once.
    if (m_closed) return;
    m_closed = true;
    // Moved to a local first, so that the call below does not depend on a member of the object
    // being destroyed.
    Callback finish = std::move(m_callbackFinish);
    engine::Destroy(gameObject());
    if (finish) finish();
}
