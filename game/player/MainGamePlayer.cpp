/*
 * Moves the player, keeps its points and reacts to goals and treasures. Steering code outside
 * writes speed, and Update turns it into movement only in Play; in ClearWalk it uses a fixed
 * direction. Points change through changeHp, which derives the costume level from them, swaps the
 * visible model, plays its animation and reports to the status display. Init must run first,
 * because it sets the points and the model and publishes s_player, which the joystick needs to
 * reach the player.
 */
#include "game/player/MainGamePlayer.h"

#include <algorithm>
#include <cmath>

#include "app/MainGameUpdateManager.h"
#include "app/WorkMainGame.h"
#include "common/ads/VibrationMng.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/tween/Tween.h"
#include "game/player/MainGameClothModel.h"
#include "game/stage/MainGameGoal.h"
#include "game/stage/MainGameTreasure.h"
#include "game/ui/MainGamePlayerStatus.h"

namespace {

constexpr size_t kLevels = static_cast<size_t>(MainGameDefine::Cloath::Max);
constexpr size_t kTopLevel = kLevels - 1;

/// Below this angle (degrees) the facing counts as already on the stick direction.
constexpr float kMinTurnDegrees = 1e-4f;

}  // namespace

void MainGamePlayer::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_moveSpead", m_moveSpead);
    r.Field("m_rotationSpeed", m_rotationSpeed);
    r.Field("m_cloathModels", m_cloathModels);
    r.Field("m_damageParticle", m_damageParticle);
    r.Field("m_playerStatus", m_playerStatus);
    r.Field("m_state", m_state, engine::FieldUse::Runtime);
    r.Field("m_hp", m_hp, engine::FieldUse::Runtime);
    r.Field("m_cloath", m_cloath, engine::FieldUse::Runtime);
    r.Field("speed", speed, engine::FieldUse::Runtime);
}

void MainGamePlayer::Awake() {
    m_cacheCharacterController = gameObject().GetComponent<engine::CharacterController>();
    if (m_damageParticle) m_damageParticle->SetActive(false);
}

// Gives null for a level out of range or a slot without a model, so callers test the result.
MainGameClothModel* MainGamePlayer::currentModel() const {
    const auto index = static_cast<size_t>(m_cloath);
    return index < kLevels ? m_cloathModels[index].get() : nullptr;
}

void MainGamePlayer::showModel(Cloath cloath, bool show) {
    const auto index = static_cast<size_t>(cloath);
    if (index < kLevels && m_cloathModels[index]) m_cloathModels[index]->gameObject().SetActive(show);
}

// --- Commands -------------------------------------------------------------------------------

void MainGamePlayer::Init() {
    const auto tuning = MainGameDefine::instance();
    m_hp = tuning ? tuning->playerHp() : m_hp;  // not clamped: the first change clamps
    for (size_t i = 0; i < kLevels; ++i)
        if (m_cloathModels[i] && m_cloathModels[i]->gameObject().activeSelf())
            m_cloathModels[i]->gameObject().SetActive(false);
    // Needs m_hp set above, since the level is derived from it. All models are hidden by now, so
    // exactly this one ends up visible, if its slot is filled.
    m_cloath = getCloth();
    showModel(m_cloath, true);
    WorkMainGame::s_player = this;
    reportStatus(false);
}

void MainGamePlayer::StartPlay() {
    m_state = State::Play;
}

void MainGamePlayer::StopMove() {
    speed = {0.0f, 0.0f};
    if (!m_cacheCharacterController) return;
    // The zero move comes before velocity() is read, so the animator receives the speed of a
    // standstill and not that of the last step.
    m_cacheCharacterController->Move({0.0f, 0.0f, 0.0f});
    if (MainGameClothModel* model = currentModel())
        model->SetSpeed(glm::length(m_cacheCharacterController->velocity()));
}

void MainGamePlayer::StopPlayer() {
    StopMove();
    // Update does nothing in this state, so later stick input has no effect until StartPlay.
    m_state = State::BeforeStart;
}

int32_t MainGamePlayer::DamagePlayer() {
    const auto tuning = MainGameDefine::instance();
    changeHp(tuning ? -tuning->damage() : 0);
    if (m_damageParticle) {
        // Switched off and on again, so that a hit while the effect object is still active
        // activates it afresh.
        m_damageParticle->SetActive(false);
        m_damageParticle->SetActive(true);
    }
    return m_hp;
}

void MainGamePlayer::ClearWalk() {
    m_state = State::ClearWalk;
}

void MainGamePlayer::DebugTestDamage() {
    changeHp(-1);
}

// --- Per frame ------------------------------------------------------------------------------

void MainGamePlayer::Update() {
    switch (m_state) {
        case State::Play:
            if (speed.x * speed.x + speed.y * speed.y >= kMinSpeedSqr) move();
            break;
        case State::ClearWalk:
            // Overwrites any steering input, so the character walks along world +Z whatever the
            // stick says.
            speed = {0.0f, 1.0f};
            move();
            break;
        default:
            break;
    }
}

void MainGamePlayer::move() {
    const engine::Vec3 direction{speed.x, 0.0f, speed.y};
    if (glm::length(direction) > kTurnThreshold) turnTowards(direction);
    if (!m_cacheCharacterController) return;
    // The deflection's length scales the step: speed (0.5, 0), m_moveSpead 4 and a frame of 0.02 s
    // give 0.04 units along X.
    m_cacheCharacterController->Move(direction * m_moveSpead * engine::Time::deltaTime());
    if (MainGameClothModel* model = currentModel())
        model->SetSpeed(glm::length(m_cacheCharacterController->velocity()));
}

void MainGamePlayer::turnTowards(const engine::Vec3& direction) {
    const engine::Vec3 from = glm::normalize(transform().forward());
    const engine::Vec3 to = glm::normalize(direction);
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f)));
    // Already facing the stick (also the 0 / 0 of a paused frame): nothing to turn.
    if (!(angle > kMinTurnDegrees)) return;
    // The share of the remaining angle to turn in this frame. At 360 degrees per second and 0.02 s
    // the step is 7.2 degrees: with 90 left t is 0.08, with 5 left it is clamped to 1, so the turn
    // never overshoots.
    const float t = std::clamp(m_rotationSpeed * engine::Time::deltaTime() / angle, 0.0f, 1.0f);
    if (t <= 0.0f) return;
    engine::Vec3 axis = glm::cross(from, to);
    // Straight behind: no plane to turn in, so turn to the right (about world up).
    axis = glm::dot(axis, axis) > 1e-12f ? glm::normalize(axis) : engine::kUp;
    const engine::Vec3 facing = glm::angleAxis(glm::radians(angle * t), axis) * from;
    transform().LookAt(transform().position() + facing, engine::kUp);
}

// --- Points ---------------------------------------------------------------------------------

MainGameDefine::Cloath MainGamePlayer::getCloth() const {
    const auto tuning = MainGameDefine::instance();
    if (!tuning) return Cloath::LV5;
    const auto& thresholds = tuning->clothThreshold();
    // The first threshold that is not below the points wins, so the list must ascend. With 10, 20,
    // 30, 40, 50, a value of 10 gives index 0, 11 gives index 1, and anything above 50 falls
    // through to LV5.
    for (size_t i = 0; i < thresholds.size(); ++i)
        if (m_hp <= thresholds[i]) return static_cast<Cloath>(i);
    return Cloath::LV5;
}

void MainGamePlayer::changeHp(int32_t changeHp) {
    const auto tuning = MainGameDefine::instance();
    if (!tuning) return;
    MainGameClothModel* model = currentModel();
    // Only losses are blocked; points gained during a blink still count.
    if (changeHp < 0 && model && model->IsBlink()) return;  // invulnerable: no change, no report

    const Cloath before = getCloth();
    const int32_t top = tuning->clothThreshold()[kTopLevel];
    // In 64 bits: a tuned value near the integer limits must not wrap before the clamp.
    const int64_t sum = static_cast<int64_t>(m_hp) + changeHp;
    // Keeps the points within 0 and the top threshold: 3 points and a change of -5 give 0.
    m_hp = sum < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(sum, top));
    const Cloath after = getCloth();

    if (after != before) {
        const Cloath old = m_cloath;
        // Set before currentModel() is called again below, so the animations play on the newly
        // shown model and not on the one being hidden.
        m_cloath = after;
        showModel(old, false);
        showModel(after, true);
        if (after < before) VibrationMng::LongVibration();
        if (changeHp > 0) {
            if (MainGameClothModel* shown = currentModel()) shown->ChangeAnimation();
            reportStatus(true);
            // The gain has already been reported; going on would report it a second time.
            return;
        }
    }
    if (changeHp < 0) {
        if (MainGameClothModel* shown = currentModel()) {
            if (m_hp <= 0)
                shown->DeadAnimation();
            else
                shown->DamageAnimation();
        }
        // Leaving Play ends movement in Update and makes the guards' zones ignore the character.
        if (m_hp <= 0) m_state = State::Dead;
    }
    reportStatus(true);
}

void MainGamePlayer::reportStatus(bool isHpAnimation) {
    if (m_playerStatus) m_playerStatus->SetStatus(m_hp, m_cloath, isHpAnimation);
}

// --- Touches --------------------------------------------------------------------------------

void MainGamePlayer::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Goal")) {
        if (auto* goal = other.gameObject().GetComponent<MainGameGoal>()) touchGoal(*goal);
    } else if (other.CompareTag("Treasure")) {
        if (auto* treasure = other.gameObject().GetComponent<MainGameTreasure>())
            touchTreasure(*treasure);
    }
}

void MainGamePlayer::touchGoal(MainGameGoal& goal) {
    // Set before the tween starts, so Update no longer moves the character while the sequence
    // writes its transform.
    m_state = State::Clear;
    engine::Transform* spot = goal.doorOpenPosition();
    // Without a door spot the target is the current position: the character only turns, and the
    // clear callback still comes after kDoorWalkTime.
    const engine::Vec3 target = spot ? spot->position() : transform().position();
    // The callback runs later, so it holds a reference it can test in case the goal is gone by
    // then.
    engine::Ref<MainGameGoal> reached(goal);
    engine::Tween::Sequence()
        .Append(engine::Tween::Move(transform(), target, kDoorWalkTime))
        .Join(engine::Tween::Rotate(transform(), {0.0f, 0.0f, 0.0f}, kDoorWalkTime))
        .SetTarget(gameObject())
        .OnComplete([reached] {
            if (reached && MainGameUpdateManager::s_clearGame)
                MainGameUpdateManager::s_clearGame(*reached);
        });
}

void MainGamePlayer::touchTreasure(MainGameTreasure& treasure) {
    const auto tuning = MainGameDefine::instance();
    const MainGameDefine::ItemType type = treasure.itemType();
    VibrationMng::ShortVibration();
    // The type is used as an array index, so unknown values must be kept out. A negative point
    // value takes the damage path in changeHp.
    if (tuning && MainGameTreasure::IsKnownType(type))
        changeHp(tuning->itemPoint()[static_cast<size_t>(type)]);
    else
        engine::Log::Line("treasure '", treasure.gameObject().path(), "': item type ",
                          static_cast<int32_t>(type), " has no point value; no points added");
    // Called for unknown types as well, so the treasure is collected even when it adds no points.
    treasure.GetTreasure();
}
