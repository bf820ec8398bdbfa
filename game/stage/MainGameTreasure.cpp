#include "game/stage/MainGameTreasure.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/sound/MainGameSound.h"

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

bool MainGameTreasure::IsKnownType(ItemType type) {
    const auto index = static_cast<int32_t>(type);
    return index >= 0 && index < static_cast<int32_t>(ItemType::Max);
}

void MainGameTreasure::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_itemType", m_itemType);
    r.Field("m_cheeseModels", m_cheeseModels);
    r.Field("m_getParticle", m_getParticle);
    r.Field("m_normalParticle", m_normalParticle);
}

void MainGameTreasure::Awake() {
    // Markers and fresh treasures alike start with nothing shown; Init shows one kind.
    for (const auto& model : m_cheeseModels) SetActive(model, false);
    SetActive(m_getParticle, false);
    SetActive(m_normalParticle, false);
}

void MainGameTreasure::Init(ItemType itemType) {
    const auto index = static_cast<size_t>(itemType);
    if (!IsKnownType(itemType) || index >= m_cheeseModels.size()) {
        engine::Log::Line("treasure '", gameObject().path(), "': item type ",
                          static_cast<int32_t>(itemType), " has no model (the template has ",
                          m_cheeseModels.size(), "); the treasure stays hidden");
        return;
    }
    m_itemType = itemType;
    SetActive(m_cheeseModels[index], true);
    gameObject().SetActive(true);
    SetActive(m_normalParticle, true);
}

void MainGameTreasure::GetTreasure() {
    const auto index = static_cast<size_t>(m_itemType);
    if (index < m_cheeseModels.size()) SetActive(m_cheeseModels[index], false);
    SetActive(m_normalParticle, false);
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    SetActive(m_getParticle, true);
    engine::Audio::Play(MainGameSound::TreasureClip(m_itemType));
    // Real time: the collection effect plays out and the treasure goes also while play is
    // paused. Bound to no target, so the handle is the only way to stop it: OnDestroy does.
    engine::Ref<engine::GameObject> self(gameObject());
    m_tween = engine::Tween::DelayedCall(
        kRemoveDelay,
        [self] {
            if (self) engine::Destroy(*self);
        },
        true);
}

void MainGameTreasure::OnDestroy() {
    if (m_tween) m_tween.Kill(false);
    m_tween.Reset();
}
