#pragma once
// CommonFitTextHeight: keeps its object's rect as tall as the label on it needs at the rect's
// current width, so a long document in a scroll view scrolls to its last line whatever its
// length or language. The rect should be anchored across its parent's width with its pivot at
// the top (it grows downwards). Layout groups do not measure labels; this does.
#include "engine/core/Behaviour.h"

class CommonFitTextHeight : public engine::Behaviour {
    ENGINE_COMPONENT(CommonFitTextHeight)
protected:
    /// After LateUpdate's changes of text and before the layout pass: a label shaped at a new
    /// width in the last pass gets its height in this one.
    void LateUpdate() override;
};
