/*
 * Shows the end of an attempt in two steps: SlideIn brings in either logo, then DrawResultLayer
 * adds the dimming and the next button. Init comes first, since it finds the dimming image and
 * leaves this object inactive. Only SlideIn activates the object again, so a result call relies on
 * a logo call before it. Clear and failure share both steps and differ in the logo and the
 * callback.
 */
#include "game/ui/MainGameUIResultManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

void MainGameUIResultManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_clearLogo", m_clearLogo);
    r.Field("m_failed", m_failed);
    r.Field("m_nextButton", m_nextButton);
    r.Field("m_cacheFadeImage", m_cacheFadeImage, engine::FieldUse::Runtime);
}

void MainGameUIResultManager::Init() {
    if (engine::Image* logo = m_clearLogo.get()) logo->gameObject().SetActive(false);
    if (engine::GameObject* failed = m_failed.get()) failed->SetActive(false);
    if (engine::Button* next = m_nextButton.get()) next->gameObject().SetActive(false);
    // Disabled until the result layer needs it; left enabled, it would show as soon as SlideIn
    // activates this object.
    m_cacheFadeImage = gameObject().GetComponent<engine::Image>();
    if (engine::Image* fade = m_cacheFadeImage.get())
        fade->SetEnabled(false);
    else
        engine::Log::Line("MainGameUIResultManager on '", gameObject().path(),
                          "': no Image on its own object; the result does not dim the scene");
    // The logos and the button were switched off individually above, so activating this object
    // later reveals only what has been turned on since.
    gameObject().SetActive(false);
}

void MainGameUIResultManager::DrawClearLogo() {
    if (engine::Image* logo = m_clearLogo.get()) SlideIn(logo->gameObject());
}

void MainGameUIResultManager::DrawFailedLogo() {
    if (engine::GameObject* failed = m_failed.get()) SlideIn(*failed);
}

void MainGameUIResultManager::SlideIn(engine::GameObject& logo) {
    gameObject().SetActive(true);
    auto* rect = logo.GetComponent<engine::RectTransform>();
    engine::Transform& t = logo.transform();
    const engine::Vec3 at = rect ? rect->localPosition() : t.localPosition();
    // With an authored place of (0, 120) the logo starts at (-700, 120) and travels 700 units.
    // Authored at x 50, it would start at -650 and still end at 0. Depth is set to 0 whatever was
    // authored.
    const engine::Vec3 start{at.x - kSlideFrom, at.y, 0.0f};
    if (rect)
        rect->SetLocalPosition(start);
    else
        t.SetLocalPosition(start);
    logo.SetActive(true);
    // To the absolute x 0, not back to the authored x; no completion, and a later call starts
    // a second tween beside a running one.
    if (rect)
        engine::UITween::LocalMoveX(*rect, 0.0f, kSlideTime).SetEase(engine::Ease::OutBack);
    else
        engine::Tween::LocalMoveX(t, 0.0f, kSlideTime).SetEase(engine::Ease::OutBack);
}

void MainGameUIResultManager::DrawResult(Callback callbackPlayAdvertisementMovie,
                                         Callback callbackFinishResult) {
    // Whether a rewarded advertisement is offered after a clear is open; this screen offers
    // none, so the callback is dropped here.
    (void)callbackPlayAdvertisementMovie;
    DrawResultLayer(std::move(callbackFinishResult));
}

void MainGameUIResultManager::DrawFailedResult(Callback callbackFinishFailedResult) {
    DrawResultLayer(std::move(callbackFinishFailedResult));
}

void MainGameUIResultManager::DrawResultLayer(Callback callbackFinish) {
    if (engine::Image* fade = m_cacheFadeImage.get()) {
        // Starting from clear black keeps the image from flashing at its authored colour when
        // enabled, and makes a repeated call dim from nothing again.
        fade->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
        fade->SetEnabled(true);
        engine::UITween::Fade(*fade, kDimAlpha, kDimTime);
    }
    if (engine::Button* next = m_nextButton.get()) {
        // Cleared before adding, so a second call replaces the finish callback; otherwise one
        // press would invoke both the old and the new one.
        next->onClick().RemoveAllListeners();
        next->onClick().AddListener(std::move(callbackFinish));
        next->gameObject().SetActive(true);
    }
}
