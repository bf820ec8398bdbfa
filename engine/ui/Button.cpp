/*
 * Funnels pointer clicks and the Return and Space keys into one press path, which checks that the
 * button is usable, then runs the process-wide hook and after it the button's own listeners.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {

std::function<void(Button&)>& ClickHook() {
    static std::function<void(Button&)> hook;
    return hook;
}

}  // namespace

void Button::SetClickHook(std::function<void(Button&)> hook) {
    ClickHook() = std::move(hook);
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (const auto& hook = ClickHook()) hook(*this);
    m_onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::OnKeyDown(KeyEventData& e) {
    if (e.key != Key::Return && e.key != Key::Space) return;
    // Marked used before pressing, so the key counts as handled even when the button is not
    // interactable.
    e.used = true;
    Press();
}

}  // namespace engine
