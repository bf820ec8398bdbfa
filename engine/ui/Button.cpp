#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace engine {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    m_onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::OnKeyDown(KeyEventData& e) {
    if (e.key != Key::Return && e.key != Key::Space) return;
    e.used = true;
    Press();
}

}  // namespace engine
