/*
 * Drives a guard from three sources: the timers and tweens of its steps, the arrival check in
 * Update, and the callbacks wired to the collision manager. changeNextMovementPattern starts the
 * step at m_movementPatternNo, and the end of that step calls it again with true, which keeps the
 * cycle going. A sighting cuts the step off without advancing it; callbackFound then leads to the
 * dash and the guard's removal, while callbackEscapePlayer lowers the model and runs the same step
 * again. Init comes before StartPlay, as it hands over the steps and wires the callbacks.
 */
#include "game/guards/MainGameEnemy.h"

#include <cmath>
#include <utility>

#include "app/MainGameUpdateManager.h"
#include "app/WorkMainGame.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"
#include "game/guards/MainGameEnemyCollisionManager.h"
#include "game/player/MainGamePlayer.h"
#include "game/sound/MainGameSound.h"

namespace {

constexpr const char* kFlashProperty = "Color_8C6512B0";
constexpr float kDefaultMoveSpeed = 2.0f;

// Drops the height, so a marker at {3, 1.2, -4} gives the walk target {3, 0, -4}.
engine::Vec3 Flat(engine::Vec3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

// --- Authored data ----------------------------------------------------------------------------

void MainGameEnemy::MovementPatternInfo::Reflect(engine::Reflector& r) {
    r.Field("pattern", pattern);
    r.Field("patrolPoint", patrolPoint);
    r.Field("value1", value1);
    r.Field("value2", value2);
}

// The agent is not among the fields, because Awake looks it up on the guard's own object.
void MainGameEnemy::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_cacheAnimator", m_cacheAnimator);
    r.Field("m_collisionManager", m_collisionManager);
    r.Field("m_movementPatterns", m_movementPatterns);
    r.Field("m_exclamation", m_exclamation);
    r.Field("m_head", m_head);
    r.Field("m_meshRenderer", m_meshRenderer);
    r.Field("m_state", m_state, engine::FieldUse::Runtime);
    r.Field("m_beforeStopState", m_beforeStopState, engine::FieldUse::Runtime);
    r.Field("m_isAgentStopped", m_isAgentStopped, engine::FieldUse::Runtime);
    r.Field("m_movementPatternNo", m_movementPatternNo, engine::FieldUse::Runtime);
}

// Null without an animator. The dash and the descent then move the guard's own transform instead,
// while the jump is left out.
engine::Transform* MainGameEnemy::model() const {
    engine::Animator* animator = m_cacheAnimator.get();
    return animator ? &animator->transform() : nullptr;
}

void MainGameEnemy::SetSpeedParameter(float value) {
    if (engine::Animator* animator = m_cacheAnimator.get()) animator->SetFloat("Speed", value);
}

// --- Life cycle -------------------------------------------------------------------------------

void MainGameEnemy::Awake() {
    m_cacheAgent = gameObject().GetComponent<engine::NavMeshAgent>();
    if (engine::CanvasGroup* mark = m_exclamation.get()) mark->gameObject().SetActive(false);
}

void MainGameEnemy::Init(std::vector<MovementPatternInfo> movementPatternInfo) {
    m_movementPatterns = std::move(movementPatternInfo);
    if (MainGameEnemyCollisionManager* zones = m_collisionManager.get())
        zones->Init([this](MainGamePlayer& player) { contactSearchZone(player); },
                    [this] { callbackFound(); }, [this] { callbackEscapePlayer(); });
    gameObject().SetActive(true);
    if (engine::NavMeshAgent* agent = m_cacheAgent.get()) {
        agent->SetEnabled(true);
        // Enabled but stopped, the agent stands still until a Move step has finished its turn.
        agent->SetIsStopped(true);
    }
}

void MainGameEnemy::StartPlay() {
    // Passing false keeps the step number, which starts at 0. A guard with fewer than two steps is
    // never started and stays where it was placed.
    if (m_movementPatterns.size() >= 2) changeNextMovementPattern(false);
}

void MainGameEnemy::Finish() {
    // Both values must be read before the lines below overwrite them, since yWaitRestart puts them
    // back. A guard without an agent counts as stopped.
    m_beforeStopState = m_state;
    engine::NavMeshAgent* agent = m_cacheAgent.get();
    m_isAgentStopped = agent ? agent->isStopped() : true;
    m_state = State::Finish;
    if (agent) agent->SetIsStopped(true);
}

void MainGameEnemy::ReStart() {
    StartRoutine(yWaitRestart());
}

engine::Routine MainGameEnemy::yWaitRestart() {
    co_await engine::WaitForSeconds{1.0f};
    m_state = m_beforeStopState;
    if (engine::NavMeshAgent* agent = m_cacheAgent.get()) agent->SetIsStopped(m_isAgentStopped);
}

void MainGameEnemy::OnDestroy() {
    // Killing with false skips the completion callbacks, which would otherwise start the next step
    // on a guard that is being destroyed.
    if (m_movePatternTween) m_movePatternTween.Kill(false);
    if (m_attackSequence) m_attackSequence.Kill(false);
}

// --- The cycle --------------------------------------------------------------------------------

bool MainGameEnemy::Arrived() {
    const engine::NavMeshAgent* agent = m_cacheAgent.get();
    if (!agent || agent->pathPending()) return false;
    // Only a walk that is under way can arrive. With no path at all (an agent just enabled again
    // after an escape, or a Wait or Search run again while the state reads Patrol) the step is
    // not a walk and must run to its own end; a Move whose point lies off the mesh entirely would
    // stand for ever, so it counts as done.
    if (agent->pathStatus() == engine::NavMeshPathStatus::None) {
        const auto& step = m_movementPatterns[static_cast<size_t>(m_movementPatternNo)];
        return step.pattern == MovementPattern::Move && !agent->isStopped();
    }
    // Measuring the path is a straight-path query, most of a walking guard's cost. Far from the
    // point asked for, the walk is only measured every few frames: a point off the mesh ends the
    // path short of it, so nearness alone cannot stand for arrival.
    const bool far = glm::distance(agent->destination(), transform().position()) > kNearPoint;
    // Seven far frames raise the counter from 0 to 7 and return early; the eighth measures and
    // resets it. A walk therefore gets one measurement in eight frames until it is within
    // kNearPoint.
    if (far && m_farChecksSkipped < kFarCheckInterval) {
        ++m_farChecksSkipped;
        return false;
    }
    m_farChecksSkipped = 0;
    return agent->remainingDistance() < kArrivalDistance;
}

void MainGameEnemy::Update() {
    engine::NavMeshAgent* agent = m_cacheAgent.get();
    if (!agent) return;
    // In the other states the Speed parameter is left alone, so the 1.0 set at a sighting holds
    // until the guard is back in Non or Patrol.
    if (m_state != State::Non && m_state != State::Patrol) return;
    SetSpeedParameter(glm::length(agent->velocity()));
    if (m_state == State::Patrol && m_movementPatterns.size() >= 2 && Arrived())
        changeNextMovementPattern(true);
}

// Starts a step: the next one with true, the current one again with false. StartPlay and the end
// of an escape pass false.
void MainGameEnemy::changeNextMovementPattern(bool isIncrement) {
    if (m_movementPatterns.empty()) return;
    const auto count = static_cast<int32_t>(m_movementPatterns.size());
    // Wraps at the end of the cycle: with three steps, step 2 is followed by (2 + 1) % 3 = 0.
    if (isIncrement) m_movementPatternNo = (m_movementPatternNo + 1) % count;
    engine::NavMeshAgent* agent = m_cacheAgent.get();
    if (agent) agent->SetIsStopped(true);
    // Keeps Update from asking Arrived while the guard waits or turns; a Move sets Patrol once its
    // turn is done.
    m_state = State::Non;

    // Looks the step up afresh at each call, because completing a held tween can run this method
    // again and change m_movementPatternNo in between.
    auto step = [this]() -> MovementPatternInfo& {
        return m_movementPatterns[static_cast<size_t>(m_movementPatternNo)];
    };
    switch (step().pattern) {
        case MovementPattern::Wait: {
            if (m_movePatternTween) m_movePatternTween.Kill(true);
            m_movePatternTween = engine::Tween::DelayedCall(
                                     step().value1,
                                     [this] {
                                         // The handle is emptied first; otherwise the next step
                                         // would find it set and complete the very timer that is
                                         // just ending.
                                         m_movePatternTween.Reset();
                                         changeNextMovementPattern(true);
                                     },
                                     true)
                                     .SetTarget(*this);
            break;
        }
        case MovementPattern::Search: {
            if (engine::Animator* animator = m_cacheAnimator.get()) animator->SetBool("Search", true);
            if (m_movePatternTween) m_movePatternTween.Kill(true);
            m_movePatternTween = engine::Tween::DelayedCall(
                                     step().value1,
                                     [this] {
                                         // Clears the flag set when the step began, before the
                                         // next step starts.
                                         if (engine::Animator* a = m_cacheAnimator.get())
                                             a->SetBool("Search", false);
                                         m_movePatternTween.Reset();
                                         changeNextMovementPattern(true);
                                     },
                                     true)
                                     .SetTarget(*this);
            break;
        }
        case MovementPattern::Roll: {
            // The heading is read before the held tween is completed, the duration after: the
            // completion may advance the cycle (see the roster's notes on escapes).
            const float heading = step().value2;
            if (m_movePatternTween) m_movePatternTween.Kill(true);
            // The turn goes to an absolute heading, not by an amount: from heading 0, value2 = 90
            // and value1 = 2 give 45 degrees a second.
            m_movePatternTween = engine::Tween::Rotate(transform(), {0.0f, heading, 0.0f}, step().value1)
                                     .SetEase(engine::Ease::Linear)
                                     .OnComplete([this] {
                                         m_movePatternTween.Reset();
                                         changeNextMovementPattern(true);
                                     });
            break;
        }
        case MovementPattern::Move: {
            const MovementPatternInfo& move = step();
            // Without a patrol point the target is the guard's own spot, so there is nowhere to
            // walk.
            const engine::Vec3 point =
                move.patrolPoint ? Flat(move.patrolPoint->transform().position()) : Flat(transform().position());
            const float speed = move.value1 <= 0.0f ? kDefaultMoveSpeed : move.value1;
            // The agent is still stopped, so the route is requested now but the walk waits for the
            // turn below. With acceleration equal to speed, full speed takes about one second from
            // rest, whatever the value.
            if (agent) {
                agent->SetDestination(point);
                agent->SetAcceleration(speed);
                agent->SetSpeed(speed);
            }
            if (m_movePatternTween) m_movePatternTween.Kill(true);
            m_movePatternTween = engine::Tween::LookAt(transform(), point, 1.0f)
                                     .SetEase(engine::Ease::Linear)
                                     .OnComplete([this] {
                                         m_movePatternTween.Reset();
                                         // The agent is released before the state becomes Patrol,
                                         // because Arrived treats a Move without a path as done
                                         // only when the agent is not stopped.
                                         if (engine::NavMeshAgent* a = m_cacheAgent.get())
                                             a->SetIsStopped(false);
                                         m_state = State::Patrol;
                                     });
            break;
        }
    }
}

// --- Sighting, catch, escape ------------------------------------------------------------------

void MainGameEnemy::contactSearchZone(MainGamePlayer&) {
    m_state = State::Gaze;
    engine::Audio::Play(MainGameSound::kSighting);
    // No completion runs, so m_movementPatternNo still names the interrupted step and an escape
    // can run it again.
    if (m_movePatternTween) m_movePatternTween.Kill(false);  // the handle stays set
    // Switched off so that the agent does not steer the guard while it faces the character.
    if (engine::NavMeshAgent* agent = m_cacheAgent.get()) agent->SetEnabled(false);
    SetSpeedParameter(1.0f);

    if (engine::CanvasGroup* mark = m_exclamation.get()) {
        engine::Transform& t = mark->transform();
        mark->gameObject().SetActive(true);
        // Moved from its authored parent to the guard with its world pose kept, so the rise below
        // is not mixed with head movement.
        t.SetParent(&transform(), true);
        // Up 1.75, back 0.15, then a fade: a net rise of 1.6 in 0.35 s, and 0.6 s in all. No
        // handle is kept, so ending the jump early does not end this.
        engine::Tween::Sequence()
            .Append(engine::Tween::LocalMoveY(t, 1.75f, 0.25f).SetRelative().SetEase(engine::Ease::OutQuad))
            .Append(engine::Tween::LocalMoveY(t, -0.15f, 0.1f).SetRelative().SetEase(engine::Ease::Linear))
            .Append(engine::UITween::Fade(*mark, 0.0f, 0.25f));
    }

    StartRoutine(yBlink());
    if (MainGamePlayer* target = WorkMainGame::s_player.get()) {
        engine::Vec3 at = target->transform().position();
        at.y = transform().position().y;  // face it without tilting
        transform().LookAt(at);
    }
    if (MainGameEnemyCollisionManager* zones = m_collisionManager.get()) zones->StartGazeMode();

    if (engine::Transform* body = model()) {
        // The jump takes 0.35 s and leaves the model 1.5 higher, as nothing here brings it down;
        // the escape does that.
        m_attackSequence = engine::Tween::Sequence()
                               .AppendInterval(0.1f)
                               .Append(engine::Tween::LocalMoveY(*body, 1.5f, 0.25f).SetRelative())
                               .Join(engine::Tween::LocalRotate(*body, {0.0f, 360.0f, 0.0f}, 0.25f)
                                         .SetRelative())
                               .OnComplete([this] { m_attackSequence.Reset(); });
    }
}

void MainGameEnemy::callbackFound() {
    if (m_attackSequence) {
        // Killing with true puts the jump at its end, so the dash starts from the full height and
        // not from halfway through the spin.
        m_attackSequence.Kill(true);
        m_attackSequence.Reset();
    }
    if (MainGameEnemyCollisionManager* zones = m_collisionManager.get())
        zones->gameObject().SetActive(false);
    m_state = State::Attack;
    StartRoutine(yTrackingPlayer());
}

engine::Routine MainGameEnemy::yTrackingPlayer() {
    engine::Transform* body = model();
    if (!body) body = &transform();
    for (int frame = 0; frame < kMaxDashFrames; ++frame) {
        MainGamePlayer* player = WorkMainGame::s_player.get();
        if (!player) break;  // the scene is going: nobody left to catch
        // Aims half a unit above the player's origin, and does so anew each frame, so the dash
        // follows a moving player.
        const engine::Vec3 target = player->transform().position() + engine::Vec3(0.0f, 0.5f, 0.0f);
        body->LookAt(target);
        // The step is per frame, not per second, so 3 units take about 20 frames. The stopping
        // range spans 0.2 across the target, wider than the 0.15 step, so a player standing still
        // is not jumped over.
        body->SetPosition(body->position() + body->forward() * kDashStep);
        if (glm::distance(body->position(), target) < 0.1f) break;
        co_await engine::NextFrame{};
    }
    // Reached however the loop ends: target touched, player gone or frames used up.
    engine::Audio::Play(MainGameSound::kCatch);
    if (MainGameUpdateManager::s_foundEnemy) MainGameUpdateManager::s_foundEnemy();
    const engine::Vec3 f = body->forward();
    // Backwards and up relative to where it stands: facing {0, 0, 1} the model moves by {0, 10,
    // -8} in 3 s, and then the whole guard is destroyed.
    engine::Tween::LocalMove(*body, {-8.0f * f.x, 10.0f, -8.0f * f.z}, 3.0f)
        .SetRelative()
        .OnComplete([this] { engine::Destroy(gameObject()); });
}

void MainGameEnemy::callbackEscapePlayer() {
    // An escape can come during the jump, which is finished first so that two sequences do not
    // move the model's height at once.
    if (m_attackSequence) {
        m_attackSequence.Kill(true);
        m_attackSequence.Reset();
    }
    if (MainGameEnemyCollisionManager* zones = m_collisionManager.get())
        zones->gameObject().SetActive(false);
    engine::Transform* body = model();
    if (!body) body = &transform();
    m_attackSequence =
        engine::Tween::Sequence()
            .AppendInterval(0.1f)
            .Append(engine::Tween::LocalMoveY(*body, 0.0f, 0.4f))
            .OnComplete([this] {
                m_attackSequence.Reset();
                // The agent has to be on again before the step is rerun, since a Move gives it a
                // destination at once.
                if (engine::NavMeshAgent* agent = m_cacheAgent.get()) agent->SetEnabled(true);
                changeNextMovementPattern(false);
                if (MainGameEnemyCollisionManager* zones = m_collisionManager.get()) zones->Restart();
                if (engine::CanvasGroup* mark = m_exclamation.get()) {
                    mark->gameObject().SetActive(false);
                    // The fade of the last sighting left the mark at alpha 0, and the next one
                    // would otherwise show nothing.
                    mark->SetAlpha(1.0f);
                    engine::Transform& t = mark->transform();
                    t.SetParent(m_head ? &m_head->transform() : &transform(), true);
                    t.SetLocalPosition({0.0f, 0.0f, 0.0f});
                    t.SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
                }
                // Has to follow changeNextMovementPattern, which leaves Non. Update now polls
                // Arrived even if the rerun step is a Wait, the case its branch for a missing path
                // covers.
                m_state = State::Patrol;
            });
}

engine::Routine MainGameEnemy::yBlink() {
    engine::MeshRenderer* renderer = m_meshRenderer.get();
    if (!renderer) co_return;
    // Read once before the first flash, since later reads could return the red.
    const engine::Color original = renderer->material().GetColor(kFlashProperty);
    for (int i = 0; i < 3; ++i) {
        // The reference is looked up again after each wait, because the renderer may be gone by
        // then.
        if (auto* r = m_meshRenderer.get()) r->material().SetColor(kFlashProperty, {1.0f, 0.0f, 0.0f, 1.0f});
        co_await engine::WaitForSeconds{0.1f};
        if (auto* r = m_meshRenderer.get()) r->material().SetColor(kFlashProperty, original);
        co_await engine::WaitForSeconds{0.1f};
    }
}
