#pragma once
// CommonSwitchKnob: the knob of a switch, on the "on" end of its track while the switch is on
// and on the "off" end while it is off, whichever way the state was set (a tap, or a page
// setting it quietly from a stored value). The knob's rect is a child of the track, centred
// vertically; it is placed by the switch's state every frame before layout.
#include "engine/core/Reflect.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Toggle;
}

class CommonSwitchKnob : public engine::Behaviour {
    ENGINE_COMPONENT(CommonSwitchKnob)
public:
    void Reflect(engine::Reflector& r) override;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Place();

    engine::Ref<engine::Toggle> m_toggle;  ///< authored; the switch whose state it shows
    float m_inset = 6.0f;                  ///< authored; gap between the knob and the track's end
};
