#include "app/host/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "app/MainGameSequence.h"
#include "app/MainGameUpdateManager.h"
#include "app/WorkLumo10.h"
#include "app/WorkMainGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UIAutomation.h"
#include "game/guards/MainGameEnemy.h"
#include "game/guards/MainGameEnemySearchZone.h"
#include "game/player/MainGamePlayer.h"
#include "game/stage/MainGameGoal.h"
#include "game/stage/MainGameStageDefine.h"
#include "game/stage/MainGameTreasure.h"

namespace tiptoe {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kReferenceWidth = 720.0f;
constexpr float kReferenceHeight = 1280.0f;
/// The character's speed with the knob at kStickPixels (5 units a second at the rim).
constexpr float kSpeed = 5.0f * Autopilot::kStickPixels / 100.0f;
/// Clearance kept around a zone: the character's radius and a safety margin.
constexpr float kMargin = 0.4f + 0.45f;
constexpr float kSampleStep = 0.1f;  ///< seconds between checks along a candidate
constexpr int kHorizonSamples = 10;  ///< checks along it: it is followed for one second
constexpr float kHorizon = kHorizonSamples * kSampleStep;
constexpr int kRestSamples = 4;  ///< checks at its end, every other step: 0.8 s more must be safe
constexpr int kDirections = 24;

// How a candidate is scored: the way left to the target along the mesh, plus its risk.
constexpr float kRiskWeight = 40.0f;         ///< metres of detour one unit of risk is worth
constexpr float kRiskSoonness = 0.3f;        ///< danger at t counts danger / (this + t)
constexpr float kRestRiskWeight = 0.5f;      ///< risk at the end, while waiting there
constexpr float kReachedOnTheWay = 0.3f;     ///< this close, the target is touched: stop looking
constexpr float kCountsAsReached = 1.0f;     ///< this close at best, nothing is left to walk
constexpr float kSteadyCosine = 0.95f;       ///< a direction this close to the last one…
constexpr float kSteadyBonus = 0.05f;        ///< …scores this much better, so the finger is calm
constexpr float kRestPenalty = 0.3f;         ///< resting is for when moving is worse
constexpr double kGiveUpOnTreasure = 15.0;  ///< seconds of trying one treasure before skipping it

Vec2 XZ(const Vec3& v) {
    return {v.x, v.z};
}
float Heading(Vec2 forward) {
    return std::atan2(forward.x, forward.y);
}
Vec2 Forward(float heading) {
    return {std::sin(heading), std::cos(heading)};
}
float WrapAngle(float a) {
    constexpr float kPi = std::numbers::pi_v<float>;
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}
Vec2 ScreenScale() {
    const Vec2 screen = engine::Input::screenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return {1.0f, 1.0f};
    return {screen.x / kReferenceWidth, screen.y / kReferenceHeight};
}
Vec2 StickBase() {
    const Vec2 s = ScreenScale();
    return {Autopilot::kStickX * s.x, Autopilot::kStickY * s.y};
}
bool OnMesh(Vec2 p) {
    Vec3 hit;
    if (!engine::NavMeshSystem::Current().SamplePosition({p.x, 0.0f, p.y}, 0.15f, hit))
        return false;
    return glm::length(Vec2(hit.x - p.x, hit.z - p.y)) < 0.12f;
}

/// The treasures of `stage` still waiting to be collected (shown, collider on).
std::vector<MainGameTreasure*> Waiting(const engine::GameObject& stage) {
    std::vector<MainGameTreasure*> all, waiting;
    stage.GetComponentsInChildren(all, true);
    for (MainGameTreasure* t : all) {
        auto* box = t->gameObject().GetComponent<engine::BoxCollider>();
        if (t->gameObject().activeInHierarchy() && box && box->enabled()) waiting.push_back(t);
    }
    return waiting;
}

}  // namespace

std::string AutopilotReport::Line() const {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "autopilot: %s row %d time %.2f s points %d catches %d treasures %d/%d%s%s",
                  cleared ? "clear" : "fail", static_cast<int>(stageRow), playSeconds,
                  static_cast<int>(points), catches, treasures, treasureCount,
                  reason.empty() ? "" : " reason ", reason.c_str());
    return buf;
}

void Autopilot::steer(Vec2 offsetPixels) {
    const Vec2 base = StickBase();
    if (!m_fingerDown) {
        engine::Input::PointerDown(base);
        m_fingerDown = true;
        m_knob = {0.0f, 0.0f};
        return;  // the joystick takes the press this frame; the finger moves from the next
    }
    if (glm::length(offsetPixels - m_knob) < 0.01f) return;
    m_knob = offsetPixels;
    engine::Input::PointerMove(base + m_knob);
}

void Autopilot::finish(bool cleared, const std::string& reason, const MainGamePlayer* player) {
    if (m_report) return;
    if (m_fingerDown) engine::Input::PointerUp();
    m_fingerDown = false;
    AutopilotReport r;
    r.cleared = cleared;
    r.reason = reason;
    r.playSeconds = m_playStart >= 0.0 ? m_now - m_playStart : 0.0;
    r.points = player ? player->hp() : 0;
    r.catches = static_cast<int>(m_catchers.size());
    r.treasureCount = std::max(m_treasureCount, 0);
    r.stageRow = m_stageRow;
    if (player && player->transform().parent())
        r.treasures = std::max(
            r.treasureCount -
                static_cast<int>(Waiting(player->transform().parent()->gameObject()).size()),
            0);
    m_report = r;
}

void Autopilot::updateGuards(engine::GameObject& stage, double now) {
    std::vector<MainGameEnemy*> guards;
    stage.GetComponentsInChildren(guards);
    for (MainGameEnemy* guard : guards) {
        const int64_t id = guard->gameObject().instanceId();
        if (guard->state() == MainGameEnemy::State::Attack) m_catchers.insert(id);
        GuardTrack& track = m_guards[id];
        const engine::Transform& gt = guard->transform();
        track.position = XZ(gt.position());
        const Vec2 forward = XZ(gt.forward());
        if (glm::length(forward) > 1e-4f) track.heading = Heading(forward);
        const auto state = guard->state();
        track.calm = state == MainGameEnemy::State::Non || state == MainGameEnemy::State::Patrol;
        track.walking = state == MainGameEnemy::State::Patrol;
        if (track.steps.empty())
            for (const auto& info : guard->movementPatterns()) {
                Step step;
                step.pattern = static_cast<int>(info.pattern);
                if (info.patrolPoint) step.point = XZ(info.patrolPoint->transform().position());
                step.value1 = info.value1;
                step.value2 = info.value2;
                track.steps.push_back(step);
            }
        if (guard->movementPatternNo() != track.step) {
            track.step = guard->movementPatternNo();
            track.stepSince = now;
        }
        track.zoneShown = false;
        std::vector<MainGameEnemySearchZone*> zones;
        guard->gameObject().GetComponentsInChildren(zones);  // none while its zones are hidden
        for (MainGameEnemySearchZone* zone : zones) {
            auto* box = zone->gameObject().GetComponent<engine::BoxCollider>();
            if (!box || !box->enabled()) continue;
            const engine::Transform& zt = zone->gameObject().transform();
            const Vec2 zf = glm::normalize(XZ(zt.forward()) + Vec2(1e-6f, 0.0f));
            const Vec2 zr(zf.y, -zf.x);
            const Vec3 scale = zt.lossyScale();
            const Vec2 d = XZ(zt.TransformPoint(box->center())) - track.position;
            track.offset = {glm::dot(d, zr), glm::dot(d, zf)};
            track.half = {std::fabs(box->size().x * scale.x) * 0.5f,
                          std::fabs(box->size().z * scale.z) * 0.5f};
            track.zoneShown = true;
        }
        track.seen = now;
    }
    for (auto it = m_guards.begin(); it != m_guards.end();)
        it = it->second.seen < now ? m_guards.erase(it) : std::next(it);
}

Autopilot::Pose Autopilot::Forecast(const GuardTrack& g, double now, float ahead, float side) {
    Pose pose{g.position, g.heading};
    if (!g.calm || g.steps.size() < 2 || g.step < 0) return pose;
    float t = 0.0f;  // forecast time at which the step being looked at (re)starts
    float elapsed = static_cast<float>(now - g.stepSince);
    size_t index = static_cast<size_t>(g.step) % g.steps.size();
    bool walking = g.walking;
    auto turnTo = [&](float target, float duration) {
        // The rest of a turn to `target` that lasts `duration` in all, `elapsed` of it gone.
        const float left = std::max(duration - elapsed, 0.0f);
        float delta = WrapAngle(target - pose.heading);
        // Near a half turn the shorter way is a matter of rounding: forecast the side asked.
        if (std::fabs(delta) > 2.8f && delta * side < 0.0f)
            delta += side * 2.0f * std::numbers::pi_v<float>;
        if (ahead <= t + left && left > 0.0f) {
            pose.heading += delta * (ahead - t) / left;
            return false;
        }
        pose.heading = target;
        t += left;
        return true;
    };
    for (int n = 0; n < 6; ++n) {
        const Step& s = g.steps[index];
        switch (s.pattern) {
            case 0:    // Wait
            case 1: {  // Search
                const float left = std::max(s.value1 - elapsed, 0.0f);
                if (ahead <= t + left) return pose;
                t += left;
                break;
            }
            case 2:  // Roll
                if (!turnTo(s.value2 * std::numbers::pi_v<float> / 180.0f, s.value1)) return pose;
                break;
            case 3: {  // Move: a 1 s turn to face the point, then the walk
                const Vec2 to = s.point - pose.position;
                if (!walking && glm::length(to) > 0.05f && !turnTo(Heading(to), 1.0f)) return pose;
                const float speed = s.value1 > 0.0f ? s.value1 : 2.0f;
                const float left = glm::length(to) / speed;
                if (ahead <= t + left) {
                    pose.position += to * ((ahead - t) / std::max(left, 1e-3f));
                    if (glm::length(to) > 0.05f) pose.heading = Heading(to);
                    return pose;
                }
                pose.position = s.point;
                t += left;
                break;
            }
            default:
                return pose;
        }
        index = (index + 1) % g.steps.size();
        elapsed = 0.0f;
        walking = false;
    }
    return pose;
}

float Autopilot::danger(Vec2 point, float ahead) const {
    float total = 0.0f;
    for (const auto& [id, g] : m_guards) {
        if (!g.zoneShown) continue;
        float worst = 0.0f;
        Pose pose;
        for (float side : {1.0f, -1.0f}) {
            pose = Forecast(g, m_now, ahead, side);
            const Vec2 forward = Forward(pose.heading);
            const Vec2 right(forward.y, -forward.x);
            const Vec2 centre = pose.position + right * g.offset.x + forward * g.offset.y;
            const Vec2 d = point - centre;
            const float lx = std::fabs(glm::dot(d, right)) - (g.half.x + kMargin);
            const float lz = std::fabs(glm::dot(d, forward)) - (g.half.y + kMargin);
            if (lx < 0.0f && lz < 0.0f) worst = std::max(worst, std::min(-lx, -lz) + 0.5f);
        }
        total += worst;
        // Standing right beside a guard is no place to be: it turns on the spot.
        const float near = glm::length(point - pose.position);
        if (near < 1.2f) total += (1.2f - near);
    }
    return total;
}

float Autopilot::pathLength(const Vec3& from, const Vec3& to) const {
    std::vector<Vec3> corners;
    if (!engine::NavMeshSystem::Current().CalculatePath(from, to, corners) || corners.empty())
        return 1e4f;
    float length = 0.0f;
    Vec2 last = XZ(from);
    for (const Vec3& c : corners) {
        length += glm::length(XZ(c) - last);
        last = XZ(c);
    }
    // A path that stops short of the target counts what is left as a wall to go round.
    return length + 3.0f * glm::length(XZ(to) - last);
}

bool Autopilot::chooseTarget(engine::GameObject& stage, Vec2 from, Vec3& target) {
    const std::vector<MainGameTreasure*> waiting = Waiting(stage);
    if (m_target != 0 && m_now - m_targetSince > kGiveUpOnTreasure) {
        m_skipped.insert(m_target);
        m_target = 0;
    }
    const Vec3 here{from.x, 0.0f, from.y};
    MainGameTreasure* best = nullptr;
    float bestLength = std::numeric_limits<float>::max();
    for (MainGameTreasure* t : waiting) {
        const int64_t id = t->gameObject().instanceId();
        if (m_skipped.count(id)) continue;
        if (id == m_target) {  // keep the current target while it waits
            best = t;
            break;
        }
        const float length = pathLength(here, t->transform().position());
        if (length < bestLength) {
            bestLength = length;
            best = t;
        }
    }
    if (best) {
        const int64_t id = best->gameObject().instanceId();
        if (id != m_target) {
            m_target = id;
            m_targetSince = m_now;
        }
        target = best->transform().position();
        return true;
    }
    m_target = 0;
    auto* goal = stage.GetComponentInChildren<MainGameGoal>();
    if (!goal || !goal->doorOpenPosition()) return false;
    // Just past the spot in front of the door: the exit's trigger lies across the way there.
    target = goal->doorOpenPosition()->position() + Vec3(0.0f, 0.0f, 0.3f);
    return true;
}

MainGamePlayer* Autopilot::phase() {
    if (m_releaseTap) {
        engine::Input::PointerUp();
        m_releaseTap = false;
        return nullptr;
    }
    MainGamePlayer* player = WorkMainGame::s_player.get();
    engine::GameObject* sequenceObject = engine::GameObject::Find("MainGameSequence");
    auto* sequence = sequenceObject ? sequenceObject->GetComponent<MainGameSequence>() : nullptr;
    if (!player || !sequence) {  // the splash, or a scene being built
        if (m_playStart >= 0.0) finish(false, "no player", nullptr);
        return nullptr;
    }
    if (m_playStart >= 0.0 && m_now - m_playStart > m_playLimit) {
        finish(false, "timeout", player);
        return nullptr;
    }

    // Guards are watched from the title on, so that the autopilot knows when each step began;
    // the treasures are counted there, before any is taken.
    if (engine::Transform* parent = player->transform().parent()) {
        updateGuards(parent->gameObject(), m_now);
        if (m_treasureCount < 0)
            m_treasureCount = static_cast<int>(Waiting(parent->gameObject()).size());
    }

    switch (player->state()) {
        case MainGamePlayer::State::BeforeStart: {
            if (sequence->state() == MainGameSequence::State::Agreement) {
                finish(false, "not agreed", player);
                return nullptr;
            }
            if (sequence->state() != MainGameSequence::State::Title) return nullptr;
            if (m_titleTapAt >= 0.0 && m_now - m_titleTapAt < 0.5) return nullptr;
            Vec2 point;
            std::string error;
            if (!engine::TapPointForObject("TitleButton", point, error)) return nullptr;
            engine::Input::PointerDown(point);
            m_releaseTap = true;
            m_titleTapAt = m_now;
            return nullptr;
        }
        case MainGamePlayer::State::Clear:
        case MainGamePlayer::State::ClearWalk: {
            // The character walks into the doorway first; the clear is decided (and saved) when
            // it reports arriving.
            engine::GameObject* update = engine::GameObject::Find("UpdateManager");
            auto* manager = update ? update->GetComponent<MainGameUpdateManager>() : nullptr;
            if (!manager || manager->state() == MainGameUpdateManager::State::Finish)
                finish(true, "", player);
            else
                steer({0.0f, 0.0f});
            return nullptr;
        }
        case MainGamePlayer::State::Dead:
            finish(false, "caught", player);
            return nullptr;
        case MainGamePlayer::State::Play:
            break;
    }
    if (m_playStart < 0.0) {
        m_playStart = m_now;
        // Taken now, before a clear counts the stage number on.
        const auto catalogue = MainGameStageDefine::instance();
        const int32_t rows = catalogue ? static_cast<int32_t>(catalogue->stageInfos().size()) : 0;
        m_stageRow = rows > 0 ? std::max(WorkLumo10::stageNo(), 0) % rows : 0;
    }
    return player;
}


void Autopilot::BeforeFrame(double unscaledTime) {
    if (m_report) return;
    m_now = unscaledTime;
    MainGamePlayer* player = phase();
    if (!player) return;
    engine::Transform* stageTransform = player->transform().parent();
    if (!stageTransform) return;
    engine::GameObject& stage = stageTransform->gameObject();

    const Vec2 here = XZ(player->transform().position());
    Vec3 target;
    if (!chooseTarget(stage, here, target)) {
        steer({0.0f, 0.0f});
        return;
    }

    const Candidate best = plan(here, target);
    m_lastDirection = best.direction;
    // The joystick's y runs up the screen, which is world +Z.
    steer(best.rest ? Vec2(0.0f, 0.0f) : best.direction * kStickPixels);
}

Autopilot::Candidate Autopilot::plan(Vec2 here, const Vec3& target) const {
    // Try each direction and rest; keep the safest that gets nearest along the mesh.
    Candidate best{{0.0f, 0.0f}, true};
    float bestScore = std::numeric_limits<float>::max();
    for (int i = -1; i < kDirections; ++i) {
        Candidate c{{0.0f, 0.0f}, true};
        if (i >= 0) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kDirections;
            c = {{std::sin(a), std::cos(a)}, false};
        }
        if (const std::optional<float> s = score(c, here, target); s && *s < bestScore) {
            bestScore = *s;
            best = c;
        }
    }
    return best;
}

std::optional<float> Autopilot::score(const Candidate& c, Vec2 here, const Vec3& target) const {
    Vec2 end = here;
    float risk = 0.0f;
    float nearest = glm::length(here - XZ(target));
    for (int k = 1; k <= kHorizonSamples; ++k) {
        const float t = static_cast<float>(k) * kSampleStep;
        const Vec2 next = c.rest ? here : here + c.direction * (kSpeed * t);
        if (!c.rest && !OnMesh(next)) {
            if (k == 1) return std::nullopt;  // a wall right ahead
            break;
        }
        end = next;
        risk += danger(next, t) / (kRiskSoonness + t);
        nearest = std::min(nearest, glm::length(next - XZ(target)));
        if (nearest < kReachedOnTheWay) break;  // touched on the way: no need to look further
    }
    for (int k = 0; k < kRestSamples; ++k) {
        const float t = kHorizon + static_cast<float>(2 * k + 1) * kSampleStep;
        risk += kRestRiskWeight * danger(end, t) / (kRiskSoonness + t);
    }
    // A target passed on the way counts as reached; otherwise what is left along the mesh.
    const float left =
        nearest < kCountsAsReached ? nearest : pathLength({end.x, 0.0f, end.y}, target);
    float total = left + kRiskWeight * risk;
    if (!c.rest && glm::dot(c.direction, m_lastDirection) > kSteadyCosine) total -= kSteadyBonus;
    if (c.rest) total += kRestPenalty;
    return total;
}

}  // namespace tiptoe
