#pragma once
// MainGameInGameUIManager: the in-game screen, parent of the result screens. Hidden until play
// starts; the UI root reaches the result manager through it.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

class MainGameUIResultManager;

class MainGameInGameUIManager : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameInGameUIManager)
public:
    using Callback = std::function<void()>;

    /// Initialises the result manager, hides this screen, then draws it through `uiCamera`.
    void Init(engine::Camera* uiCamera);
    void PlayInGame();  ///< shows the screen

    // Passed unchanged to the result manager.
    void DrawClearLogo();
    void DrawFailed();
    void DrawResult(Callback callbackPlayAdvertisementMovie, Callback callbackFinishResult);
    void DrawFailedResult(Callback callbackFinishFailedResult);

    MainGameUIResultManager* resultManager() const { return m_resultManager.get(); }

    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<MainGameUIResultManager> m_resultManager;  ///< authored; a child of this screen
};
