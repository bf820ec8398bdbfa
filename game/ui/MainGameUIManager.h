#pragma once
// MainGameUIManager: the root of the game scene's interface. The main game sequence creates it
// from a template and drives every screen through it: the title, the in-game screen with its
// result screens, the header (settings and retry buttons, "Stage N" label), the first-run
// settings flow and the settings menu. It owns no game state: it creates its child screens,
// forwards calls and switches their visibility. Main thread only.
//
// Creation (Awake) instantiates, in this order, the title, in-game and header templates as
// children of the root, and in debug builds only the debug panel's template after them.
#include <functional>

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

class MainGameTitleUIManager;
class MainGameInGameUIManager;
class MainGameUIHeader;

class MainGameUIManager : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameUIManager)
public:
    using Callback = std::function<void()>;

    /// `uiCamera` draws the screens. Initialises the title, the in-game screen and the header, in
    /// that order; the header's settings button opens the menu (drawRegulation) and its retry
    /// button invokes `callbackRetry`.
    void Init(engine::Camera* uiCamera, Callback callbackRetry);
    /// Title shown, retry button hidden.
    void DrawTitle();
    /// Puts the first-run settings flow on screen; it invokes `callbackInitAdjust` and destroys
    /// itself when done. The root keeps no reference to it.
    void UserInitialSetting(Callback callbackInitAdjust);
    /// Title hidden, in-game screen and retry button shown.
    void StartPlay();
    /// The clear logo slides in; settings and retry buttons hide.
    void DrawClearLogo();
    /// The failure logo slides in; settings and retry buttons hide.
    void DrawFailed();
    /// The clear result: dimming and the next button, which invokes `callbackFinishResult`.
    /// `callbackPlayAdvertisementMovie` is passed on and never invoked by the result screen.
    void DrawResult(Callback callbackPlayAdvertisementMovie, Callback callbackFinishResult);
    /// The failed result, whose next button invokes `callbackFinishFailedResult`.
    void DrawFailedResult(Callback callbackFinishFailedResult);
    /// The settings button's handler: with the current terms agreed, opens a new settings menu
    /// and holds the time scale at 0 until the menu's finish callback; otherwise nothing.
    void drawRegulation();

    MainGameTitleUIManager* titleManager() const { return m_titleManager.get(); }
    MainGameInGameUIManager* inGameManager() const { return m_inGameManager.get(); }
    MainGameUIHeader* uiHeader() const { return m_uiHeader.get(); }

    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;

private:
    /// The settings menu's finish callback: time scale back to 1.
    void closeRequlationWindow();

    engine::TemplateRef m_titleManagerPrefab;   ///< authored; root carries MainGameTitleUIManager
    engine::TemplateRef m_inGameManagerPrefab;  ///< authored; MainGameInGameUIManager
    engine::TemplateRef m_UIHeaderPrefab;       ///< authored; MainGameUIHeader
    engine::TemplateRef m_debugManagerPrefab;   ///< authored; the root never instantiates it
    engine::TemplateRef m_userInitialSettingPrefab;        ///< authored; the first-run flow
    engine::TemplateRef m_regulationUIManagerPrefab;       ///< authored; the settings menu
    engine::Ref<MainGameTitleUIManager> m_titleManager;    ///< created in Awake
    engine::Ref<MainGameInGameUIManager> m_inGameManager;  ///< created in Awake
    engine::Ref<MainGameUIHeader> m_uiHeader;              ///< created in Awake
};
