/*
 * Drives one costume model: animator states on request, and a colour blink that runs as a routine.
 * The routine id is the only record of a running blink, so IsBlink depends on StopBlink clearing
 * it. MainGamePlayer reads IsBlink as invulnerability, which makes the blink's length part of the
 * damage rules.
 */
#include "game/player/MainGameClothModel.h"

#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

constexpr engine::Color kBlinkColor{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void MainGameClothModel::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_meshRenderer", m_meshRenderer);
    r.Field("m_defaultColor", m_defaultColor, engine::FieldUse::Runtime);
    bool blinking = IsBlink();
    r.Field("isBlink", blinking, engine::FieldUse::Runtime);
}

void MainGameClothModel::Awake() {
    m_cacheAnimator = gameObject().GetComponent<engine::Animator>();
    if (m_meshRenderer)
        m_defaultColor = m_meshRenderer->sharedMaterial().GetColor(engine::Material::kBaseColor);
}

void MainGameClothModel::SetSpeed(float speed) {
    if (m_cacheAnimator) m_cacheAnimator->SetFloat("Speed", speed);
}

void MainGameClothModel::ChangeAnimation() {
    if (m_cacheAnimator) m_cacheAnimator->Play("Change", 0, 0.0f);
}

void MainGameClothModel::DamageAnimation() {
    if (m_cacheAnimator) m_cacheAnimator->Play("Damage", 0, 0.0f);
}

void MainGameClothModel::DeadAnimation() {
    if (m_cacheAnimator) m_cacheAnimator->Play("Dead", 0, 0.0f);
}

bool MainGameClothModel::IsBlink() const {
    return m_blinkRoutine != 0;
}

void MainGameClothModel::StartBlink() {
    // Ends a running blink first, so that two routines never write the colour in turn and the new
    // one starts from white.
    StopBlink();
    if (!gameObject().activeInHierarchy()) return;  // a hidden model has nothing to flash
    m_blinkRoutine = StartRoutine(yBlink());
}

void MainGameClothModel::StopBlink() {
    if (m_blinkRoutine == 0) return;
    StopRoutine(m_blinkRoutine);
    // Cleared even when deactivation has already stopped the routine; a stale id would leave the
    // player invulnerable.
    m_blinkRoutine = 0;
    if (m_meshRenderer) m_meshRenderer->material().SetColor(engine::Material::kBaseColor, m_defaultColor);
}

engine::Routine MainGameClothModel::yBlink() {
    // Has no end of its own. A stop may come during the white half, which is why StopBlink writes
    // the default colour itself.
    for (;;) {
        if (m_meshRenderer) m_meshRenderer->material().SetColor(engine::Material::kBaseColor, kBlinkColor);
        co_await engine::WaitForSeconds{kBlinkHalfPeriod};
        if (m_meshRenderer) m_meshRenderer->material().SetColor(engine::Material::kBaseColor, m_defaultColor);
        co_await engine::WaitForSeconds{kBlinkHalfPeriod};
    }
}

void MainGameClothModel::OnDisable() {
    // Deactivation has stopped the routine already; forget it and leave the colour unflashed.
    StopBlink();
}

void MainGameClothModel::OnDestroy() {
    StopBlink();
}
