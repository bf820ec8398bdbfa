#pragma once
// MainGameEnemyCollisionManager: owns a guard's vision zone and catch zone (both below its own
// object, which lies below the guard, so hiding it switches both off and both turn with the
// guard) and switches them between their modes.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class MainGamePlayer;
class MainGameEnemySearchZone;
class MainGameEnemyAttackZone;

class MainGameEnemyCollisionManager : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameEnemyCollisionManager)
public:
    /// Vision zone: Normal with the sighting and escape callbacks; catch zone: the catch
    /// callback, erased.
    void Init(std::function<void(MainGamePlayer&)> callbackcontactPlayerCollider,
              std::function<void()> callbackFound, std::function<void()> callbackEscapePlayer);
    /// Vision zone enlarged and silent to sightings; catch zone growing.
    void StartGazeMode();
    /// Vision zone back to Normal, catch zone erased, this object shown again.
    void Restart();

    MainGameEnemySearchZone* searchZone() const { return m_searchZone.get(); }
    MainGameEnemyAttackZone* attackZone() const { return m_attackZone.get(); }
    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<MainGameEnemySearchZone> m_searchZone;  ///< authored
    engine::Ref<MainGameEnemyAttackZone> m_attackZone;  ///< authored
};
