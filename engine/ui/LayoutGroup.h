#pragma once
// Layout groups: VerticalLayoutGroup and HorizontalLayoutGroup place the active children of
// their object in a column or a row, and LayoutElement tells a group what size a child wants.
//
// In each UI layout pass, right after the group's own rect is laid out, the group writes its
// children's RectTransforms: anchors and pivot at the top-left of the group's rect, the anchored
// position of each child in turn, and (with childControlWidth / childControlHeight) their sizes.
// A child that the group does not size keeps its sizeDelta. Children are placed
//
//   along the main axis   from the padding on, in hierarchy order, `spacing` apart;
//   across it             at childAlignment inside the padded rect (or stretched to it with
//                         childControl… and childForceExpand… of that axis).
//
// Along the main axis childForceExpand shares the space left over among the controlled
// children. When the children do not fill the rect, childAlignment places the whole run.
//
// Preferred size of a group (what a ContentSizeFitter reads): padding plus the children's
// preferred sizes and spacing along the main axis, padding plus the largest child across it. A
// child's preferred size is its LayoutElement's preferred width or height when set (>= 0),
// else its own group's preferred size, else its sizeDelta.
//
// Wart: a child's sizeDelta is what the group last gave it, so a child sized by the group on an
// axis that a ContentSizeFitter also fits should state its preferred size in a LayoutElement;
// otherwise the group's preferred size on that axis never shrinks below what it once gave.
//
// A child with a LayoutElement whose `ignoreLayout` is set, and inactive children, are left
// where they are. The group only writes values that change, so an unchanged list costs a
// comparison per child and pass.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

namespace engine {

class RectTransform;

/// Inner margins of a group, canvas units.
struct RectPadding {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    void Reflect(Reflector& r) {
        r.Field("left", left);
        r.Field("right", right);
        r.Field("top", top);
        r.Field("bottom", bottom);
    }
};

/// What a child asks of the group it is in.
class LayoutElement : public Behaviour {
    ENGINE_COMPONENT(LayoutElement)
public:
    void Reflect(Reflector& r) override;

    float preferredWidth = -1.0f;   ///< canvas units; < 0: not set
    float preferredHeight = -1.0f;  ///< canvas units; < 0: not set
    bool ignoreLayout = false;      ///< the group leaves this child alone
};

class LayoutGroup : public Behaviour {
public:
    void Reflect(Reflector& r) override;

    RectPadding padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    /// Padding, children and spacing (see above); 0 per axis with no children.
    Vec2 PreferredSize() const;
    /// Writes the children's rects inside `own` (the group's rect, laid out this pass). Called
    /// by the UI layout pass.
    void Arrange(const RectTransform& own);

protected:
    explicit LayoutGroup(bool vertical) : m_vertical(vertical) {}

private:
    bool m_vertical;
};

class VerticalLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(VerticalLayoutGroup)
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

class HorizontalLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(HorizontalLayoutGroup)
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

/// The preferred size along each axis of a child as a group sees it (see above).
Vec2 PreferredLayoutSize(const RectTransform& child);

}  // namespace engine
