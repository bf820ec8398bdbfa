/*
 * Turns physics trigger events into a guard's sighting and escape reports, with the search mode
 * deciding which of the two can fire. PlayingCharacterOf is the filter in front of both, and the
 * catch zone uses it too.
 */
#include "game/guards/MainGameEnemySearchZone.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/player/MainGamePlayer.h"

MainGamePlayer* PlayingCharacterOf(engine::Collider& other) {
    if (other.tag() != "Player") return nullptr;
    MainGamePlayer* player = other.gameObject().GetComponent<MainGamePlayer>();
    // A character that dies or reaches the goal leaves Play, so from then on neither zone reacts
    // to it.
    return player && player->state() == MainGamePlayer::State::Play ? player : nullptr;
}

void MainGameEnemySearchZone::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_searchMode", m_searchMode, engine::FieldUse::Runtime);
}

void MainGameEnemySearchZone::Init(std::function<void(MainGamePlayer&)> callbackcontactPlayerCollider,
                                   std::function<void()> callbackEscapePlayer) {
    m_searchMode = SearchMode::Normal;
    m_callbackcontactPlayerCollider = std::move(callbackcontactPlayerCollider);
    m_callbackEscapePlayer = std::move(callbackEscapePlayer);
}

void MainGameEnemySearchZone::StartGazeMode() {
    m_searchMode = SearchMode::Gaze;
    transform().SetLocalScale(kGazeScale);
}

void MainGameEnemySearchZone::Restart() {
    // The mode changes before the zone shrinks, so a character left outside by the smaller volume
    // is not reported as an escape.
    m_searchMode = SearchMode::Normal;
    transform().SetLocalScale({1.0f, 1.0f, 1.0f});
}

void MainGameEnemySearchZone::OnTriggerEnter(engine::Collider& other) {
    // Forwarded so that a sighting is reported on entry, without waiting for the first stay event.
    OnTriggerStay(other);
}

void MainGameEnemySearchZone::OnTriggerStay(engine::Collider& other) {
    if (m_searchMode != SearchMode::Normal) return;
    MainGamePlayer* player = PlayingCharacterOf(other);
    if (player && m_callbackcontactPlayerCollider) m_callbackcontactPlayerCollider(*player);
}

void MainGameEnemySearchZone::OnTriggerExit(engine::Collider& other) {
    if (m_searchMode != SearchMode::Gaze) return;
    if (PlayingCharacterOf(other) && m_callbackEscapePlayer) m_callbackEscapePlayer();
}
