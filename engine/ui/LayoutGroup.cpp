/*
 * Measures and places the children of a row or column. Measuring and arranging share the same
 * child filter and base size, so a group's preferred size and its actual run agree before
 * expansion. Preferred sizes recurse: a child that is itself a group is asked for its own
 * preferred size, down through nested groups. Arrange needs the group's rect of the current pass
 * and writes results through the children's RectTransform setters, which leaves those children
 * dirty for their own layout step.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

/// 0, 0.5 or 1: where along x (column) and y from the top (row) an alignment puts things.
Vec2 AlignmentFactors(TextAnchor a) {
    // Relies on the enum listing three columns per row, left to right from the top row: value 5 is
    // column 2, row 1 and gives (1, 0.5).
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

// Decides whether a group places this child. A disabled LayoutElement counts as absent, so its
// ignoreLayout has no effect. Use rt only when the result is true.
bool Laid(const GameObject& child, RectTransform*& rt) {
    if (!child.activeSelf() || child.isDestroying()) return false;
    rt = child.GetComponent<RectTransform>();
    if (!rt) return false;
    const LayoutElement* le = child.GetComponent<LayoutElement>();
    return !(le && le->enabled() && le->ignoreLayout);
}

/// The children a group places, in hierarchy order.
void Children(const GameObject& object, std::vector<RectTransform*>& out) {
    out.clear();
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        RectTransform* rt = nullptr;
        if (Laid(t.GetChild(i)->gameObject(), rt)) out.push_back(rt);
    }
}

/// The size the group gives a child on each axis before any expansion: its preferred size
/// where the group controls the axis, else its own sizeDelta.
Vec2 BaseSize(const RectTransform& child, bool controlWidth, bool controlHeight) {
    // Preferred sizes can walk nested groups, so they are skipped when neither axis is controlled.
    const Vec2 pref = (controlWidth || controlHeight) ? PreferredLayoutSize(child) : Vec2(0.0f);
    return {controlWidth ? pref.x : child.sizeDelta().x,
            controlHeight ? pref.y : child.sizeDelta().y};
}

void SetIfChanged(RectTransform& rt, Vec2 anchoredPosition, Vec2 sizeDelta) {
    // With both anchors on the parent's top-left corner, sizeDelta is the size itself and the
    // anchored position is an offset from that corner. The setters mark the element dirty even for
    // equal values, hence the comparisons.
    if (rt.anchorMin() != Vec2(0.0f, 1.0f) || rt.anchorMax() != Vec2(0.0f, 1.0f))
        rt.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    if (rt.sizeDelta() != sizeDelta) rt.SetSizeDelta(sizeDelta);
    // The getter first takes in moves made on the Transform, so a child shifted from outside
    // differs here and is put back.
    if (rt.anchoredPosition() != anchoredPosition) rt.SetAnchoredPosition(anchoredPosition);
}

}  // namespace

void LayoutElement::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("preferredWidth", preferredWidth);
    r.Field("preferredHeight", preferredHeight);
    r.Field("ignoreLayout", ignoreLayout);
}

void LayoutGroup::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("padding", padding);
    r.Field("spacing", spacing);
    r.Field("childAlignment", childAlignment);
    r.Field("childControlWidth", childControlWidth);
    r.Field("childControlHeight", childControlHeight);
    r.Field("childForceExpandWidth", childForceExpandWidth);
    r.Field("childForceExpandHeight", childForceExpandHeight);
}

Vec2 PreferredLayoutSize(const RectTransform& child) {
    Vec2 size = child.sizeDelta();
    bool haveX = false, haveY = false;
    // Width and height are settled separately: an element that sets only preferredWidth = 80 on a
    // nested group gives 80 by the group's preferred height.
    if (const auto* le = child.gameObject().GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->preferredWidth >= 0.0f) size.x = le->preferredWidth, haveX = true;
        if (le->preferredHeight >= 0.0f) size.y = le->preferredHeight, haveY = true;
    }
    if (!haveX || !haveY)
        if (const auto* g = child.gameObject().GetComponent<LayoutGroup>(); g && g->enabled()) {
            const Vec2 group = g->PreferredSize();
            if (!haveX) size.x = group.x;
            if (!haveY) size.y = group.y;
        }
    return size;
}

Vec2 LayoutGroup::PreferredSize() const {
    std::vector<RectTransform*> children;
    Children(gameObject(), children);
    // Index 0 is x and 1 is y, so one code path serves rows and columns.
    const int main = m_vertical ? 1 : 0, cross = 1 - main;
    Vec2 total(0.0f);
    for (const RectTransform* c : children) {
        const Vec2 s = BaseSize(*c, childControlWidth, childControlHeight);
        total[main] += s[main];
        total[cross] = std::max(total[cross], s[cross]);
    }
    // Gaps lie only between children, and the test also keeps the unsigned size() - 1 from
    // wrapping when there are none. A column of heights 20, 30 and 40 with spacing 5 and padding
    // 10 above and below comes to 90 + 10 + 20 = 120.
    if (children.size() > 1) total[main] += spacing * static_cast<float>(children.size() - 1);
    return total + Vec2(padding.left + padding.right, padding.top + padding.bottom);
}

void LayoutGroup::Arrange(const RectTransform& own) {
    std::vector<RectTransform*> children;
    Children(gameObject(), children);
    // The gap count below subtracts 1 from an unsigned size, so the list must not be empty.
    if (children.empty()) return;
    const int main = m_vertical ? 1 : 0, cross = 1 - main;
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    // Padding larger than the rect leaves an inner size of zero, not a negative one.
    const Vec2 inner = glm::max(
        own.size() - Vec2(padding.left + padding.right, padding.top + padding.bottom), Vec2(0.0f));

    std::vector<Vec2> sizes(children.size());
    float run = spacing * static_cast<float>(children.size() - 1);
    for (size_t i = 0; i < children.size(); ++i) {
        sizes[i] = BaseSize(*children[i], childControlWidth, childControlHeight);
        if (control[cross] && expand[cross]) sizes[i][cross] = inner[cross];
        run += sizes[i][main];
    }
    // Expansion only grows children; a run that is too long keeps its sizes. Three children of 80
    // with spacing 15 make a run of 270; in an inner size of 300 each gets 10 more, and the run
    // then equals the inner size, so alignment shifts nothing.
    if (control[main] && expand[main] && run < inner[main]) {
        const float share = (inner[main] - run) / static_cast<float>(children.size());
        for (Vec2& s : sizes) s[main] += share;
        run = inner[main];
    }

    // Offsets from the group's top-left corner, y growing downwards.
    const Vec2 align = AlignmentFactors(childAlignment);
    // The free space is negative when the children overflow, so a centred run sticks out equally
    // at both ends.
    float along = (main == 0 ? padding.left : padding.top) + (inner[main] - run) * align[main];
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        const Vec2 s = sizes[i];
        Vec2 corner;
        corner[main] = along;
        corner[cross] =
            (cross == 0 ? padding.left : padding.top) + (inner[cross] - s[cross]) * align[cross];
        along += s[main] + spacing;
        const Vec2 pivot = c.pivot();
        // Goes from the child's top-left corner, measured downwards, to its pivot with y up. The
        // child keeps its own pivot: a corner at y = 10, a height of 40 and pivot.y = 0.5 give
        // -(10 + 20) = -30.
        SetIfChanged(c, {corner.x + pivot.x * s.x, -(corner.y + (1.0f - pivot.y) * s.y)}, s);
    }
}

}  // namespace engine
