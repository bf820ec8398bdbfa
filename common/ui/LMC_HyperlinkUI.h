#pragma once
// LMC_HyperlinkUI: makes the links of the rich-text label on its object clickable. A click on
// a link (<link="address">…</link>) opens its address in the system browser; a click beside
// every link does nothing. Only http, https and mailto addresses are opened (SystemServices
// refuses anything else with one log line), so an authored or downloaded text cannot start
// another program. The label must take raycasts for clicks to reach it.
#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

class LMC_HyperlinkUI : public engine::Behaviour, public engine::IPointerClickHandler {
    ENGINE_COMPONENT(LMC_HyperlinkUI)
public:
    /// In the input phase of the click. The point is the pointer's current position, as the
    /// input system reports it.
    void OnPointerClick(engine::PointerEventData& e) override;
};
