/*
 * Each call here is passed to up to three child screens held as Refs. Each Ref is checked on every
 * call, so a template that failed to build costs its own screen and the others carry on. Awake has
 * to run before Init, which wires only the screens that exist by then. The first-run flow and the
 * settings menu go through the same CreateScreen helper but are built on demand and not kept. The
 * menu brackets a pause: drawRegulation stops scaled time and closeRequlationWindow restores it.
 */
#include "game/ui/MainGameUIManager.h"

#include "common/ads/LumoCommonDefine.h"
#include "common/regulation/RegulationUIManager.h"
#include "common/settings/UserInitialSettingsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "game/ui/MainGameInGameUIManager.h"
#include "game/ui/MainGameTitleUIManager.h"
#include "game/ui/MainGameUIHeader.h"

namespace {

// Returns the T found on the new instance's root object, or null after one log line that names the
// field and the template path. A failed instantiation and a root without T end in the same branch,
// so callers test one pointer for both.
template <class T>
T* CreateScreen(const engine::TemplateRef& prefab, engine::Transform& parent, const char* field) {
    engine::GameObject* object = engine::Instantiate(prefab, &parent);
    T* screen = object ? object->GetComponent<T>() : nullptr;
    if (!screen) {
        engine::Log::Line("MainGameUIManager: ", field, " '", prefab.path(), "' gives no ",
                          T::kTypeName, " at its root; that screen is missing");
        // An instance without its component would otherwise stay under the parent with nothing to
        // drive it. The test is needed because object is null when instantiation itself failed.
        if (object) engine::Destroy(*object);
    }
    return screen;
}

}  // namespace

void MainGameUIManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_titleManagerPrefab", m_titleManagerPrefab);
    r.Field("m_inGameManagerPrefab", m_inGameManagerPrefab);
    r.Field("m_UIHeaderPrefab", m_UIHeaderPrefab);
    r.Field("m_debugManagerPrefab", m_debugManagerPrefab);
    r.Field("m_userInitialSettingPrefab", m_userInitialSettingPrefab);
    r.Field("m_regulationUIManagerPrefab", m_regulationUIManagerPrefab);
    // Marked Runtime because Awake assigns these three, unlike the authored templates above.
    r.Field("m_titleManager", m_titleManager, engine::FieldUse::Runtime);
    r.Field("m_inGameManager", m_inGameManager, engine::FieldUse::Runtime);
    r.Field("m_uiHeader", m_uiHeader, engine::FieldUse::Runtime);
}

void MainGameUIManager::Awake() {
    engine::Transform& self = transform();
    m_titleManager =
        CreateScreen<MainGameTitleUIManager>(m_titleManagerPrefab, self, "m_titleManagerPrefab");
    m_inGameManager =
        CreateScreen<MainGameInGameUIManager>(m_inGameManagerPrefab, self, "m_inGameManagerPrefab");
    m_uiHeader = CreateScreen<MainGameUIHeader>(m_UIHeaderPrefab, self, "m_UIHeaderPrefab");
#ifndef NDEBUG
    // The debug overlays (frame rate, panel widgets) are for developers' builds only.
    if (!m_debugManagerPrefab.path().empty()) engine::Instantiate(m_debugManagerPrefab, &self);
#endif
}

void MainGameUIManager::Init(engine::Camera* uiCamera, Callback callbackRetry) {
    if (MainGameTitleUIManager* title = m_titleManager.get()) title->Init(uiCamera);
    if (MainGameInGameUIManager* inGame = m_inGameManager.get()) inGame->Init(uiCamera);
    // The lambda holds a plain this, so the manager must outlive the header's settings button.
    // Without a header, callbackRetry is dropped and never runs.
    if (MainGameUIHeader* header = m_uiHeader.get())
        header->Init(
            uiCamera, [this] { drawRegulation(); }, std::move(callbackRetry));
}

void MainGameUIManager::DrawTitle() {
    if (MainGameTitleUIManager* title = m_titleManager.get()) title->DrawTitle();
    if (MainGameUIHeader* header = m_uiHeader.get()) header->PlayTitle();
}

// In the fallback the callback runs before this call returns, so the caller must have its own
// state ready beforehand. The check for an empty callback matters because calling an empty
// std::function throws.
void MainGameUIManager::UserInitialSetting(Callback callbackInitAdjust) {
    // The flow calls back and destroys itself when done.
    UserInitialSettingsManager* flow = CreateScreen<UserInitialSettingsManager>(
        m_userInitialSettingPrefab, transform(), "m_userInitialSettingPrefab");
    if (!flow) {
        // Nothing to wait for: hand control straight back so the title takes taps again.
        if (callbackInitAdjust) callbackInitAdjust();
        return;
    }
    flow->Play(std::move(callbackInitAdjust));
}

void MainGameUIManager::StartPlay() {
    if (MainGameTitleUIManager* title = m_titleManager.get()) title->CloseTitle();
    if (MainGameInGameUIManager* inGame = m_inGameManager.get()) inGame->PlayInGame();
    if (MainGameUIHeader* header = m_uiHeader.get()) header->PlayInGame();
}

// The header switches here, with the logo, and not in DrawResult, so its buttons are already gone
// when the next button appears.
void MainGameUIManager::DrawClearLogo() {
    if (MainGameInGameUIManager* inGame = m_inGameManager.get()) inGame->DrawClearLogo();
    if (MainGameUIHeader* header = m_uiHeader.get()) header->PlayResult();
}

void MainGameUIManager::DrawFailed() {
    if (MainGameInGameUIManager* inGame = m_inGameManager.get()) inGame->DrawFailed();
    if (MainGameUIHeader* header = m_uiHeader.get()) header->PlayResult();
}

// Leaves the header alone and relies on the earlier logo call for that. With no in-game screen
// neither callback is kept, so callbackFinishResult never arrives.
void MainGameUIManager::DrawResult(Callback callbackPlayAdvertisementMovie,
                                   Callback callbackFinishResult) {
    if (MainGameInGameUIManager* inGame = m_inGameManager.get())
        inGame->DrawResult(std::move(callbackPlayAdvertisementMovie),
                           std::move(callbackFinishResult));
}

void MainGameUIManager::DrawFailedResult(Callback callbackFinishFailedResult) {
    if (MainGameInGameUIManager* inGame = m_inGameManager.get())
        inGame->DrawFailedResult(std::move(callbackFinishFailedResult));
}

void MainGameUIManager::drawRegulation() {
    const LumoCommonDefine* define = LumoCommonDefine::instance();
    // Leaves before anything is built or the time scale is touched, so a refused press needs no
    // undoing.
    if (!define || !define->IsApproval()) return;
    RegulationUIManager* menu = CreateScreen<RegulationUIManager>(
        m_regulationUIManagerPrefab, transform(), "m_regulationUIManagerPrefab");
    // A menu that cannot be built must not freeze the game with no way to close it.
    if (!menu) return;
    // Stopped before Play, so that even a finish callback fired from inside Play comes later and
    // leaves the scale at 1.
    engine::Time::SetTimeScale(0.0f);
    menu->Play([this] { closeRequlationWindow(); });
}

// Writes 1 outright and does not restore an earlier value: had the scale been 0.5 when the menu
// opened, it would be 1 after closing.
void MainGameUIManager::closeRequlationWindow() {
    engine::Time::SetTimeScale(1.0f);
}
