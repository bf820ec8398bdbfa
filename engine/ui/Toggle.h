#pragma once
// Toggle: an on/off switch. A tap (or Return/Space while selected) flips it when interactable;
// `graphic` (the check mark) is drawn exactly while it is on.
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;

class Toggle : public Selectable, public IPointerClickHandler, public IKeyDownHandler {
    ENGINE_COMPONENT(Toggle)
public:
    void Reflect(Reflector& r) override;

    bool isOn() const { return m_isOn; }
    /// Fires onValueChanged when the state changes (also when set from code).
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const;
    void SetGraphic(Graphic* g);

    /// Fired with the new state, inside SetIsOn or in the input phase of a tap. A listener may
    /// destroy the toggle.
    Listeners<bool>& onValueChanged() { return m_onValueChanged; }

    void OnPointerClick(PointerEventData& e) override;
    void OnKeyDown(KeyEventData& e) override;

protected:
    void OnEnable() override;

private:
    void ShowState();

    bool m_isOn = true;
    Ref<Graphic> m_graphic;
    Listeners<bool> m_onValueChanged;
};

}  // namespace engine
