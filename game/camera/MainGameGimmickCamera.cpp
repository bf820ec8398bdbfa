#include "game/camera/MainGameGimmickCamera.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/VirtualCamera.h"

void MainGameGimmickCamera::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_camera", m_camera);
    r.Field("m_impassableBlock", m_impassableBlock);
    r.Field("m_triggered", m_triggered, engine::FieldUse::Runtime);
}

void MainGameGimmickCamera::Awake() {
    if (m_camera) m_camera->SetEnabled(false);
    if (auto* zone = gameObject().GetComponent<engine::BoxCollider>()) zone->SetEnabled(true);
    if (m_impassableBlock) m_impassableBlock->gameObject().SetActive(false);
}

void MainGameGimmickCamera::OnTriggerEnter(engine::Collider& other) {
    Fire(other);
}

void MainGameGimmickCamera::OnTriggerStay(engine::Collider& other) {
    Fire(other);
}

void MainGameGimmickCamera::Fire(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    // The zone switches itself off, so this runs once; a Stay in the same step as the Enter
    // (a player standing in the zone at start) finds it done already.
    if (auto* zone = gameObject().GetComponent<engine::BoxCollider>()) {
        if (!zone->enabled()) return;
        zone->SetEnabled(false);
    }
    m_triggered = true;
    if (m_camera) m_camera->SetEnabled(true);
    if (m_impassableBlock) m_impassableBlock->gameObject().SetActive(true);
}
