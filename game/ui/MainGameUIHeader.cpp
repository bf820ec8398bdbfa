#include "game/ui/MainGameUIHeader.h"

#include <limits>

#include "app/WorkLumo10.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ScreenCanvas.h"

namespace {

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.get()) b->gameObject().SetActive(shown);
}

/// Whether a tap at the button's centre would reach it: shown and not covered (a menu opened
/// over the header takes the key from it, as it takes the taps).
bool TapReaches(engine::Button& button) {
    if (!button.gameObject().activeInHierarchy()) return false;
    auto* rect = button.gameObject().GetComponent<engine::RectTransform>();
    engine::Vec2 centre{0.0f};
    if (!rect || !rect->ScreenCenter(centre)) return false;
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::current().RaycastAll(centre, hits);
    if (hits.empty()) return false;
    // The front hit may be a graphic below the button, such as its label, so the test is on
    // ancestry and not on the button's own object.
    engine::GameObject* front = hits.front().gameObject.get();
    return front && front->transform().IsChildOf(button.transform());
}

}  // namespace

void MainGameUIHeader::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_systemButton", m_systemButton);
    r.Field("m_retryButton", m_retryButton);
    r.Field("m_stageNo", m_stageNo);
}

std::string MainGameUIHeader::StageLabel(int32_t stageNo) {
    // A negative number (a damaged save) plays the first row, so it is labelled as row 0 too;
    // the stage catalogue has already said so in the log.
    const int64_t played = std::max<int64_t>(stageNo, 0);
    const int64_t shown = std::min<int64_t>(played + 1, std::numeric_limits<int32_t>::max());
    return "Stage " + std::to_string(shown);
}

void MainGameUIHeader::Init(engine::Camera* uiCamera, Callback callbackOpenRegulationWindow,
                            Callback callbackRetry) {
    AttachScreenCanvas(*this, uiCamera);
    if (engine::Button* b = m_systemButton.get())
        b->onClick().AddListener(std::move(callbackOpenRegulationWindow));
    if (engine::Button* b = m_retryButton.get()) b->onClick().AddListener(std::move(callbackRetry));
    if (engine::Text* label = m_stageNo.get()) label->SetText(StageLabel(WorkLumo10::stageNo()));
    SetShown(m_retryButton, false);
}

void MainGameUIHeader::PlayTitle() {
    SetShown(m_retryButton, false);
}

void MainGameUIHeader::PlayInGame() {
    SetShown(m_retryButton, true);
}

void MainGameUIHeader::PlayResult() {
    SetShown(m_systemButton, false);
    SetShown(m_retryButton, false);
}

void MainGameUIHeader::Update() {
    // The desktop's back key: the same press a tap on the shown settings button makes.
    if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
    engine::Button* button = m_systemButton.get();
    if (button && TapReaches(*button)) button->Press();
}
