#include "game/ui/MainGameTitleUIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "game/ui/ScreenCanvas.h"

void MainGameTitleUIManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_titleButton", m_titleButton);
}

void MainGameTitleUIManager::Init(engine::Camera* uiCamera) {
    AttachScreenCanvas(*this, uiCamera);
}

void MainGameTitleUIManager::DrawTitle() {
    gameObject().SetActive(true);
}

void MainGameTitleUIManager::CloseTitle() {
    gameObject().SetActive(false);
}
