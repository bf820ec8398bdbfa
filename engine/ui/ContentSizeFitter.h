#pragma once
// ContentSizeFitter: sizes its own RectTransform to the preferred size of the layout group on
// the same object, per axis, so that a scroll view's content grows with its rows.
//
// It runs in the UI layout pass just before its object's rect is laid out, and writes the
// sizeDelta of each fitted axis so that the rect gets the preferred size whatever the anchors
// (a content anchored across the viewport's width and fitted vertically keeps its width). The
// rect keeps its pivot: with the pivot at the top the content grows downwards.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class LayoutGroup;
class RectTransform;

enum class FitMode : uint8_t {
    Unconstrained,  ///< the axis is left as authored
    PreferredSize,  ///< the axis gets the group's preferred size
};

class ContentSizeFitter : public Behaviour {
    ENGINE_COMPONENT(ContentSizeFitter)
public:
    void Reflect(Reflector& r) override;

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    /// Called by the UI layout pass: writes `own`'s sizeDelta from `group`'s preferred size
    /// (nothing without a group) given the parent's size of this pass.
    void Fit(RectTransform& own, const LayoutGroup* group, Vec2 parentSize) const;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::FitMode, "Unconstrained", "PreferredSize");
