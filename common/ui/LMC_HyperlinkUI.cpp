/*
 * Turns a click on a rich-text label into a link lookup at the pointer, asks the system services
 * to open the address found, and shows a notice when that fails.
 */
#include "common/ui/LMC_HyperlinkUI.h"

#include "common/ui/CommonNotice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/platform/SystemServices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

void LMC_HyperlinkUI::OnPointerClick(engine::PointerEventData&) {
    engine::Text* label = gameObject().GetComponent<engine::Text>();
    if (!label) return;
    // Stays null without a canvas or under a screen overlay; other render modes use the root
    // canvas's camera for the lookup.
    const engine::Camera* camera = nullptr;
    if (engine::Canvas* canvas = gameObject().GetComponentInParent<engine::Canvas>()) {
        engine::Canvas* root = canvas->rootCanvas();
        if (root && root->renderMode() != engine::RenderMode::ScreenSpaceOverlay)
            camera = root->worldCamera();
    }
    const int index = label->LinkAt(engine::Input::mousePosition(), camera);
    if (index == -1) return;
    // OpenUrl has said why in the log; the player gets a word too rather than nothing.
    if (!engine::SystemServices::Current().OpenUrl(label->linkAddress(index)))
        CommonNotice::ShowUnopenedLink();
}
