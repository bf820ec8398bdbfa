/*
 * Resizes a rect to its layout group's preferred size on the chosen axes, by solving for the
 * sizeDelta that yields that size under the current anchors.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <cmath>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("horizontalFit", horizontalFit);
    r.Field("verticalFit", verticalFit);
}

void ContentSizeFitter::Fit(RectTransform& own, const LayoutGroup* group, Vec2 parentSize) const {
    if (!group || !group->enabled()) return;
    const Vec2 preferred = group->PreferredSize();
    const Vec2 span = own.anchorMax() - own.anchorMin();
    Vec2 delta = own.sizeDelta();
    // The anchors already supply parent size times span: with a preferred width of 300, a parent
    // of 400 and anchors at 0.25 and 0.75, the delta is 300 - 200 = 100.
    if (horizontalFit == FitMode::PreferredSize) delta.x = preferred.x - parentSize.x * span.x;
    if (verticalFit == FitMode::PreferredSize) delta.y = preferred.y - parentSize.y * span.y;
    if (delta != own.sizeDelta()) own.SetSizeDelta(delta);
}

}  // namespace engine
