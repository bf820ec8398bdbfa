/*
 * Connects the click of the Button on the same object to Invoke, which climbs from this object to
 * the root until a target accepts the action.
 */
#include "common/ui/CommonButtonAction.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"

void CommonButtonAction::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_action", m_action);
    r.Field("m_argument", m_argument);
}

void CommonButtonAction::Awake() {
    engine::Button* button = gameObject().GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Line("CommonButtonAction '", gameObject().path(), "': no Button on its object; '",
                          m_action, "' is never invoked");
        return;
    }
    // The listener holds a Ref instead of a bare pointer, so a click after this component is gone
    // finds null and does nothing.
    engine::Ref<CommonButtonAction> self(this);
    button->onClick().AddListener([self] {
        if (CommonButtonAction* binding = self.get()) binding->Invoke();
    });
}

void CommonButtonAction::Invoke() {
    for (engine::Transform* t = &transform(); t; t = t->parent()) {
        std::vector<ICommonButtonTarget*> targets;
        t->gameObject().GetComponents(targets);
        // Leaves at once on true: the target may have destroyed this button's screen, so no member
        // may be touched afterwards.
        for (ICommonButtonTarget* target : targets)
            if (target->OnButtonAction(m_action, m_argument)) return;
    }
    engine::Log::Line("CommonButtonAction '", gameObject().path(), "': nothing above takes '",
                      m_action, "'");
}
