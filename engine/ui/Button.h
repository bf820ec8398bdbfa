#pragma once
// Button: runs its click listeners when tapped (down and up on it) while interactable, or when
// Return or Space is pressed while it is selected.
#include <functional>

#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public IKeyDownHandler {
    ENGINE_COMPONENT(Button)
public:
    /// Fired in the input phase of the frame of the release, once per click. A listener may
    /// remove all listeners, add new ones (they run from the next click) or destroy the button.
    Listeners<>& onClick() { return m_onClick; }

    /// Clicks as a tap would, if interactable (tools, key bindings).
    void Press();

    /// One process-wide observer of every click of every button, run before the button's own
    /// listeners (a tap sound, without wiring each button). An empty function removes it.
    static void SetClickHook(std::function<void(Button&)> hook);

    void OnPointerClick(PointerEventData& e) override;
    void OnKeyDown(KeyEventData& e) override;

private:
    Listeners<> m_onClick;
};

}  // namespace engine
