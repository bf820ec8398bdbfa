/*
 * Runs a guard's catch zone as an object that stays hidden until StartScaling and reports through
 * the callback Init stored. StartScaling, Erase and OnDestroy each end the old growth first, so
 * two sequences never write the scale at once.
 */
#include "game/guards/MainGameEnemyAttackZone.h"

#include "engine/core/GameObject.h"
#include "game/guards/MainGameEnemySearchZone.h"

void MainGameEnemyAttackZone::Init(std::function<void()> callbackFound) {
    m_callbackFound = std::move(callbackFound);
    Erase();
}

void MainGameEnemyAttackZone::StartScaling() {
    if (m_scalingSequence) {
        // Completing the old growth writes its full scale, so this must come before the reset to
        // (0, 1, 0) below.
        m_scalingSequence.Kill(true);
        m_scalingSequence.Reset();
    }
    engine::Transform& t = transform();
    t.SetLocalScale({0.0f, 1.0f, 0.0f});
    m_scalingSequence = engine::Tween::Sequence()
                            .Append(engine::Tween::ScaleX(t, kFullScale.x, kGrowSeconds))
                            .Join(engine::Tween::ScaleZ(t, kFullScale.z, kGrowSeconds));
    gameObject().SetActive(true);
}

void MainGameEnemyAttackZone::Erase() {
    if (m_scalingSequence) {
        m_scalingSequence.Kill(true);
        m_scalingSequence.Reset();
    }
    gameObject().SetActive(false);
}

void MainGameEnemyAttackZone::OnTriggerEnter(engine::Collider& other) {
    if (PlayingCharacterOf(other) && m_callbackFound) m_callbackFound();
}

void MainGameEnemyAttackZone::OnDestroy() {
    if (m_scalingSequence) m_scalingSequence.Kill(false);
}
