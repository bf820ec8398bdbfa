#pragma once
// CommonButtonAction: binds the Button on its object, in a screen's design, to a named operation
// of a screen component above it, the way a designer wires a button to a manager:
//
//   {"type": "Button"},
//   {"type": "CommonButtonAction", "m_action": "OpenAnotherPage", "m_argument": 3}
//
// A click offers the action to the components up the parent chain that implement
// ICommonButtonTarget, nearest first; the first that knows the action takes it. An action that
// no target takes is an authoring fault: one log line per click, nothing else happens.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

/// A screen component that buttons of its design can be bound to by name.
class ICommonButtonTarget {
public:
    virtual ~ICommonButtonTarget() = default;
    /// Runs the operation named `action` with `argument` (0 when the operation takes none) and
    /// returns true, or returns false for a name it does not know. Called in the input phase; the
    /// target may destroy the button's screen inside the call.
    virtual bool OnButtonAction(std::string_view action, int32_t argument) = 0;
};

class CommonButtonAction : public engine::Behaviour {
    ENGINE_COMPONENT(CommonButtonAction)
public:
    /// Offers the action up the parent chain as a click does (tools and tests).
    void Invoke();

    const std::string& action() const { return m_action; }
    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;

private:
    std::string m_action;    ///< authored; the operation's name
    int32_t m_argument = 0;  ///< authored; its integer argument (a page number), if it takes one
};
