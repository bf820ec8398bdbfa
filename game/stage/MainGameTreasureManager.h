#pragma once
// MainGameTreasureManager: the treasure placer of a stage. Its children are the treasure
// markers (objects with a MainGameTreasure and an authored itemType); assembly hides them all,
// then replaces each by a new treasure at the marker's world position and local rotation.
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"

class MainGameTreasureManager : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameTreasureManager)
public:
    /// Deactivates every marker, inactive ones included.
    void BeforeInit();
    /// Replaces every marker (collected once, before any treasure is made) by an instance of
    /// `treasurePrefab` with the marker's kind, and destroys the marker. A marker of a kind
    /// outside 0..2 is skipped with one log line and destroyed like the others.
    void Init(const engine::TemplateRef& treasurePrefab);
};
