#pragma once
// LMC_KeyBind: a key that presses a button, as a tap at the button would, but only while the
// button is the front-most element there: with a dialog over it the key does nothing.
//
// Every frame: on the key's press it raycasts at the centre of the button's screen rectangle
// (not its transform's position, which is not a screen point under a scaled canvas) and, if the
// first handler of pointer-down up from the front-most hit is the button, sends it pointer-down.
// The press also clears the event system's selection (what a finger pressed before takes no
// more keys). On the key's release, if that press was recorded, it sends pointer-up and then
// click. Press
// and release in one frame (an input script's `key`) do all three in that frame. A press while
// the button was covered records no pressed object, so its release does nothing.
//
//   {"type": "LMC_KeyBind", "_bindKey": "Escape"}       presses the Button on its own object
//   {"type": "LMC_KeyBind", "_targetButton": "Panel/NextButton", "_bindKey": "Return"}
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"

namespace engine {
class Button;
}

class LMC_KeyBind : public engine::Behaviour {
    ENGINE_COMPONENT(LMC_KeyBind)
public:
    /// What the design authors, for screens built in code.
    void SetBinding(engine::Button* target, engine::Key key);

    engine::Button* targetButton() const { return _targetButton.get(); }
    engine::Key bindKey() const { return _bindKey; }
    /// True between a recorded press and its release.
    bool pressing() const { return _pointerEventData && _pointerEventData->pointerPress.get(); }

    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;
    void Update() override;

private:
    /// Authored ("Escape", "Return"…); the button on this object when not given.
    engine::Ref<engine::Button> _targetButton;
    engine::Key _bindKey = engine::Key::None;  ///< authored, by its name
    /// The synthetic press in progress; a new key press always replaces it.
    std::optional<engine::PointerEventData> _pointerEventData;
    /// Shared by every binding and empty between uses (one component runs at a time).
    static inline std::vector<engine::RaycastResult> raycastResultList;
};
