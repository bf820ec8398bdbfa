#pragma once
// MainGameTreasure: a collectable of one of three kinds (MainGameDefine::ItemType). Markers in
// a stage template carry it with an authored kind; assembly replaces each marker by a fresh
// treasure from Templates/MainGame/Treasure and calls Init with the marker's kind. The player
// detects the contact (tag "Treasure" on the trigger box) and calls GetTreasure.
//
// States: marker (hidden) -> waiting (model and idle effect shown) -> collected (model hidden,
// trigger off, collection effect playing) -> destroyed 4 s of real time later.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/tween/Tween.h"
#include "game/stage/MainGameDefine.h"

namespace engine {
class BoxCollider;
}  // namespace engine

class MainGameTreasure : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameTreasure)
public:
    using ItemType = MainGameDefine::ItemType;

    /// Seconds of real time between collection and removal.
    static constexpr float kRemoveDelay = 4.0f;

    ItemType itemType() const { return m_itemType; }
    /// True when `type` names a kind that has a model and a point value (0..2).
    static bool IsKnownType(ItemType type);

    /// Shows the model of `itemType`, the object and the idle effect. A kind outside 0..2 has
    /// no model: one log line, and the treasure stays hidden.
    void Init(ItemType itemType);
    /// Hides the model and the idle effect, switches the trigger off so the treasure counts
    /// once, plays the collection effect and schedules the removal on unscaled time.
    void GetTreasure();
    /// The pending removal, if collected and not yet removed.
    const engine::TweenHandle& removal() const { return m_tween; }

    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    ItemType m_itemType = ItemType::Coin;  ///< authored on markers, set by Init on treasures
    /// The visible model of each kind, indexed by ItemType; exactly one is shown.
    std::vector<engine::Ref<engine::GameObject>> m_cheeseModels;
    engine::Ref<engine::GameObject> m_getParticle;     ///< the collection effect
    engine::Ref<engine::GameObject> m_normalParticle;  ///< the idle effect while waiting
    engine::TweenHandle m_tween;  ///< the delayed removal; cancelled if the object goes first
};
