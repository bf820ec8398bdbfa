#pragma once
// Button: runs its click listeners when tapped (down and up on it) while interactable, or when
// Return or Space is pressed while it is selected.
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

    void OnPointerClick(PointerEventData& e) override;
    void OnKeyDown(KeyEventData& e) override;

private:
    Listeners<> m_onClick;
};

}  // namespace engine
