#pragma once
// LMC_ChangeTitle: replaces every "[[Title]]" (exact, case-sensitive) in the label on its object
// with the game's title from the shared definition, once, before the object's first frame, so
// authored texts can name the game without holding its name. Texts set later are left alone.
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

class LMC_ChangeTitle : public engine::Behaviour {
    ENGINE_COMPONENT(LMC_ChangeTitle)
public:
    /// `text` with every "[[Title]]" replaced by `title` (which may itself hold the placeholder:
    /// replaced text is not searched again).
    static std::string Replaced(std::string_view text, std::string_view title);

protected:
    void Start() override;
};
