/*
 * Switches the in-game screen on and off and forwards the result calls to the result manager. Init
 * must come before PlayInGame, since it leaves the screen inactive. Every forwarding call first
 * checks the reference and does nothing when it is empty.
 */
#include "game/ui/MainGameInGameUIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/ui/MainGameUIResultManager.h"
#include "game/ui/ScreenCanvas.h"

void MainGameInGameUIManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_resultManager", m_resultManager);
}

void MainGameInGameUIManager::Init(engine::Camera* uiCamera) {
    if (MainGameUIResultManager* result = m_resultManager.get()) result->Init();
    // Hiding belongs to Init, so calling it again during play would hide the screen until the next
    // PlayInGame.
    gameObject().SetActive(false);
    AttachScreenCanvas(*this, uiCamera);
}

void MainGameInGameUIManager::PlayInGame() {
    gameObject().SetActive(true);
}

void MainGameInGameUIManager::DrawClearLogo() {
    if (MainGameUIResultManager* result = m_resultManager.get()) result->DrawClearLogo();
}

void MainGameInGameUIManager::DrawFailed() {
    if (MainGameUIResultManager* result = m_resultManager.get()) result->DrawFailedLogo();
}

void MainGameInGameUIManager::DrawResult(Callback callbackPlayAdvertisementMovie,
                                         Callback callbackFinishResult) {
    // The callbacks are moved on, not kept here; with no result manager neither is ever invoked.
    if (MainGameUIResultManager* result = m_resultManager.get())
        result->DrawResult(std::move(callbackPlayAdvertisementMovie),
                           std::move(callbackFinishResult));
}

void MainGameInGameUIManager::DrawFailedResult(Callback callbackFinishFailedResult) {
    if (MainGameUIResultManager* result = m_resultManager.get())
        result->DrawFailedResult(std::move(callbackFinishFailedResult));
}
