/*
 * Formats the frame rate for an on-screen label, and binds the authored widgets of the debug panel
 * to their fields. The label and the culture are fetched once on waking, and each frame then turns
 * the frame time into text or leaves the label alone. The panel components share a base that
 * reflects the common text field, and the derived ones add their own widget after it.
 */
#include "game/ui/MainGameDebug.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/platform/CultureFormat.h"
#include "engine/platform/SystemServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

// --- Frame rate -------------------------------------------------------------------------------

std::optional<std::string> Com_DebugFps::RateText(float deltaTime, const engine::Culture& culture) {
    // A frame time of 0.02 s gives 50.00. A zero frame time divides to infinity in floating point,
    // which the next line turns into no text.
    const double rate = 1.0 / static_cast<double>(deltaTime);
    if (!std::isfinite(rate) || rate < 0.0) return std::nullopt;
    return engine::FormatNumber(rate, "00.00", culture);
}

// The culture is read only here, so a change of the device's setting while the label lives does
// not reach it.
void Com_DebugFps::Awake() {
    m_cacheText = gameObject().GetComponent<engine::Text>();
    m_culture = engine::SystemServices::Current().GetCulture();
}

void Com_DebugFps::Update() {
    // An object without a Text component leaves the reference empty, and the update then does
    // nothing.
    engine::Text* label = m_cacheText.get();
    if (!label) return;
    if (std::optional<std::string> text = RateText(engine::Time::deltaTime(), m_culture))
        label->SetText(std::move(*text));
}

// --- Panel ------------------------------------------------------------------------------------

void MainGameDebugUIManager::Awake() {
#ifdef NDEBUG
    // A release build carries the template but never shows the panel.
    engine::Destroy(gameObject());
#endif
}

void MainGameDebugPanel::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_text", m_text);
}

// The base call comes first in each panel's Reflect; without it m_text would not be reflected for
// that panel.
void MainGameDebugChangeCamera::Reflect(engine::Reflector& r) {
    MainGameDebugPanel::Reflect(r);
    r.Field("m_dropdown", m_dropdown);
}

void MainGameDebugChangeStage::Reflect(engine::Reflector& r) {
    MainGameDebugPanel::Reflect(r);
    r.Field("m_dropdown", m_dropdown);
}

void MainGameDebugUserInfo::Reflect(engine::Reflector& r) {
    MainGameDebugPanel::Reflect(r);
    r.Field("m_scroll", m_scroll);
}

void MainGameDebugVibrationTest::Reflect(engine::Reflector& r) {
    MainGameDebugPanel::Reflect(r);
    r.Field("m_button", m_button);
}

void MainGameDebugAdvertisement::Reflect(engine::Reflector& r) {
    MainGameDebugPanel::Reflect(r);
    r.Field("m_button", m_button);
}

namespace tiptoe {

void RegisterDebugTypes() {
    using engine::ComponentRegistry;
    // MainGameDebugPanel is only a base and is not registered. Panels without a widget of their
    // own use its Reflect unchanged.
    ComponentRegistry::Add<Com_DebugFps>();
    ComponentRegistry::Add<MainGameDebugUIManager>();
    ComponentRegistry::Add<MainGameDebugChangeCamera>();
    ComponentRegistry::Add<MainGameDebugChangeHp>();
    ComponentRegistry::Add<MainGameDebugChangeStage>();
    ComponentRegistry::Add<MainGameDebugUserInfo>();
    ComponentRegistry::Add<MainGameDebugVibrationTest>();
    ComponentRegistry::Add<MainGameDebugAdvertisement>();
    ComponentRegistry::Add<MainGameDebugCreateMap>();
    ComponentRegistry::Add<MainGameDebugAdjust>();
}

}  // namespace tiptoe
