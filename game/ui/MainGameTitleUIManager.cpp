/*
 * Attaches the title screen to the UI camera, rewords its prompt where touch is not the primary
 * input, and shows or hides the screen on request.
 */
#include "game/ui/MainGameTitleUIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/platform/SystemServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/ScreenCanvas.h"

void MainGameTitleUIManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_titleButton", m_titleButton);
}

void MainGameTitleUIManager::Init(engine::Camera* uiCamera) {
    AttachScreenCanvas(*this, uiCamera);
    if (engine::SystemServices::Current().TouchIsPrimary()) return;
    // Shadow and label get the same text and scale so that they keep matching.
    for (const char* path : {"TapToStart/Shadow", "TapToStart/Label"})
        if (engine::Transform* t = transform().Find(path))
            if (auto* text = t->gameObject().GetComponent<engine::Text>()) {
                // The scale applies to the current size, 100 becoming 82, so a second Init would
                // shrink the prompt again.
                text->SetText(kDesktopPrompt);
                // Longer than the touch wording: smaller, so it keeps a margin on the screen.
                text->SetFontSize(text->fontSize() * kDesktopPromptScale);
            }
}

void MainGameTitleUIManager::DrawTitle() {
    gameObject().SetActive(true);
}

void MainGameTitleUIManager::CloseTitle() {
    gameObject().SetActive(false);
}
