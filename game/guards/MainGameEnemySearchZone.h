#pragma once
// MainGameEnemySearchZone: a guard's vision zone, a trigger volume on its own object. In Normal
// mode it reports the character in Play entering or staying inside (a sighting, repeated every
// physics step while it lasts); in Gaze mode, enlarged to local scale (1.35, 1, 1.7), it reports
// the character in Play leaving (an escape). Colliders not tagged "Player", objects without a
// MainGamePlayer and a character in any other state are ignored.
#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

class MainGamePlayer;

class MainGameEnemySearchZone : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameEnemySearchZone)
public:
    enum class SearchMode : int32_t { Normal = 0, Gaze = 1 };
    /// Local scale of the enlarged zone.
    static constexpr engine::Vec3 kGazeScale{1.35f, 1.0f, 1.7f};

    /// Normal mode; keeps both callbacks (either may be empty).
    void Init(std::function<void(MainGamePlayer&)> callbackcontactPlayerCollider,
              std::function<void()> callbackEscapePlayer);
    /// Gaze mode, enlarged.
    void StartGazeMode();
    /// Normal mode, scale (1, 1, 1).
    void Restart();

    SearchMode searchMode() const { return m_searchMode; }
    void Reflect(engine::Reflector& r) override;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    std::function<void(MainGamePlayer&)> m_callbackcontactPlayerCollider;  ///< the sighting
    std::function<void()> m_callbackEscapePlayer;                          ///< the escape
    SearchMode m_searchMode = SearchMode::Normal;
};

ENGINE_ENUM_NAMES(MainGameEnemySearchZone::SearchMode, "Normal", "Gaze");

/// The MainGamePlayer in Play on a collider tagged "Player", or nullptr: the only character the
/// zones react to.
MainGamePlayer* PlayingCharacterOf(engine::Collider& other);
