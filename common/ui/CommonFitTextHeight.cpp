/*
 * Copies the label's preferred height into the rect each late update, writing only when the value
 * differs.
 */
#include "common/ui/CommonFitTextHeight.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void CommonFitTextHeight::LateUpdate() {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    engine::Text* label = gameObject().GetComponent<engine::Text>();
    if (!rect || !label) return;
    // Rounded up to a whole unit, so a preferred height of 40.2 gives 41 and the rect is not
    // shorter than its text.
    const float height = std::ceil(label->preferredSize().y);
    engine::Vec2 size = rect->sizeDelta();
    if (size.y == height) return;
    size.y = height;
    rect->SetSizeDelta(size);
}
