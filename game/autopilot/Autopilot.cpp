/*
 * Plays a stage by itself through simulated pointer input and leaves one report. BeforeFrame runs
 * once a frame: it taps the title button, waits for play, then records where the guards' search
 * zones are and how they move, picks a treasure or the exit, and scores 24 directions and standing
 * still. The winner becomes a joystick offset for steer. Forecasts rest on the previous frame's
 * sightings, so the zones must be updated before m_lastFrame moves on. Once finish has stored a
 * report, later calls do nothing.
 */
#include "game/autopilot/Autopilot.h"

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
#include "game/stage/MainGameTreasure.h"

namespace tiptoe {
namespace {

using engine::Vec2;
using engine::Vec3;

// The stick's position is given for a screen of this size and scaled to the real one by
// ScreenScale.
constexpr float kReferenceWidth = 720.0f;
constexpr float kReferenceHeight = 1280.0f;
/// The character's speed with the knob at kStickPixels (5 units a second at the rim).
constexpr float kSpeed = 5.0f * Autopilot::kStickPixels / 100.0f;
/// Clearance kept around a zone: the character's radius and a safety margin.
constexpr float kMargin = 0.4f + 0.45f;
constexpr float kHorizon = 1.0f;     ///< seconds each candidate is followed
constexpr float kSampleStep = 0.1f;  ///< seconds between checks along it
constexpr float kRestAfter = 0.8f;   ///< a candidate's end must stay safe this much longer
// One every 15 degrees.
constexpr int kDirections = 24;
constexpr double kGiveUpOnTreasure = 15.0;  ///< seconds of trying one treasure before skipping it

// Drops the height; from here on a Vec2's y holds world z.
Vec2 XZ(const Vec3& v) {
    return {v.x, v.z};
}
// The angle is 0 along +Z and grows towards +X, so (1, 0) gives a quarter turn. Forward is its
// inverse, and the two must keep the same convention.
float Heading(Vec2 forward) {
    return std::atan2(forward.x, forward.y);
}
Vec2 Forward(float heading) {
    return {std::sin(heading), std::cos(heading)};
}
// Brings a difference of headings to the short way round: from 3.1 to -3.1 is -6.2, which becomes
// about 0.08.
float WrapAngle(float a) {
    constexpr float kPi = std::numbers::pi_v<float>;
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}
Vec2 ScreenScale() {
    const Vec2 screen = engine::Input::screenSize();
    // Falls back to no scaling while the screen has no size.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return {1.0f, 1.0f};
    return {screen.x / kReferenceWidth, screen.y / kReferenceHeight};
}
Vec2 StickBase() {
    const Vec2 s = ScreenScale();
    return {Autopilot::kStickX * s.x, Autopilot::kStickY * s.y};
}
// Allows a little tolerance at the edges: the nearest mesh point may lie just under 0.12 units
// away horizontally. The probe is made at height 0.
bool OnMesh(Vec2 p) {
    Vec3 hit;
    if (!engine::NavMeshSystem::Current().SamplePosition({p.x, 0.0f, p.y}, 0.15f, hit))
        return false;
    return glm::length(Vec2(hit.x - p.x, hit.z - p.y)) < 0.12f;
}

}  // namespace

std::string AutopilotReport::Line() const {
    char buf[256];
    // snprintf cuts a long reason so that the line fits the buffer with its terminator.
    std::snprintf(buf, sizeof buf,
                  "autopilot: %s row %d time %.2f s points %d catches %d treasures %d/%d%s%s",
                  cleared ? "clear" : "fail", static_cast<int>(stageRow), playSeconds,
                  static_cast<int>(points), catches, treasures, treasureCount,
                  reason.empty() ? "" : " reason ", reason.c_str());
    return buf;
}

// The offset is measured from the stick's base, not from the last position, so repeating a value
// holds the knob still. The first call only presses; its offset is not used, and the caller has to
// pass one again next frame.
void Autopilot::steer(Vec2 offsetPixels) {
    const Vec2 base = StickBase();
    if (!m_fingerDown) {
        engine::Input::PointerDown(base);
        m_fingerDown = true;
        m_knob = {0.0f, 0.0f};
        return;  // the joystick takes the press this frame; the finger moves from the next
    }
    // Sends no move event when the knob would hardly change.
    if (glm::length(offsetPixels - m_knob) < 0.01f) return;
    m_knob = offsetPixels;
    engine::Input::PointerMove(base + m_knob);
}

void Autopilot::finish(bool cleared, const std::string& reason, const MainGamePlayer* player) {
    // The first outcome stands; later ones are ignored.
    if (m_report) return;
    // Without this the game would be left with a finger held on the stick.
    if (m_fingerDown) engine::Input::PointerUp();
    m_fingerDown = false;
    AutopilotReport r;
    r.cleared = cleared;
    r.reason = reason;
    // Stays 0 when the run ended before play began.
    r.playSeconds = m_playStart >= 0.0 ? m_now - m_playStart : 0.0;
    r.points = player ? player->hp() : 0;
    r.catches = static_cast<int>(m_catchers.size());
    r.treasureCount = std::max(m_treasureCount, 0);
    r.stageRow = WorkLumo10::stageNo();
    if (player) {
        std::vector<MainGameTreasure*> all;
        player->transform().parent()->gameObject().GetComponentsInChildren(all, true);
        int waiting = 0;
        for (MainGameTreasure* t : all) {
            auto* box = t->gameObject().GetComponent<engine::BoxCollider>();
            // A treasure is still waiting while it is active and its collider is enabled;
            // chooseTarget uses the same test, and the two must agree for the count to be right.
            if (t->gameObject().activeInHierarchy() && box && box->enabled()) ++waiting;
        }
        // With 5 counted at the start and 2 still waiting, 3 were taken.
        r.treasures = r.treasureCount - waiting;
    }
    m_report = r;
}

void Autopilot::updateZones(engine::GameObject& stage, double now) {
    std::vector<MainGameEnemy*> guards;
    stage.GetComponentsInChildren(guards);
    // Zero on the first call, which leaves the speeds alone instead of dividing by zero.
    const float dt = m_lastFrame >= 0.0 ? static_cast<float>(now - m_lastFrame) : 0.0f;
    for (MainGameEnemy* guard : guards) {
        // A set of ids, so a guard that stays in Attack for many frames is counted once.
        if (guard->state() == MainGameEnemy::State::Attack)
            m_catchers.insert(guard->gameObject().instanceId());
        std::vector<MainGameEnemySearchZone*> zones;
        guard->gameObject().GetComponentsInChildren(zones);  // none while its zones are hidden
        for (MainGameEnemySearchZone* zone : zones) {
            auto* box = zone->gameObject().GetComponent<engine::BoxCollider>();
            if (!box || !box->enabled()) continue;
            const engine::Transform& gt = guard->transform();
            const engine::Transform& zt = zone->gameObject().transform();
            const Vec2 g = XZ(gt.position());
            // The tiny offset keeps normalize from dividing by zero when the zone points straight
            // up or down.
            const Vec2 forward = glm::normalize(XZ(zt.forward()) + Vec2(1e-6f, 0.0f));
            // Perpendicular to forward: facing +Z (0, 1) gives +X (1, 0). danger builds its axes
            // the same way, and the stored offset is only valid while both match.
            const Vec2 right(forward.y, -forward.x);
            const Vec3 centre = zt.TransformPoint(box->center());
            const Vec3 scale = zt.lossyScale();
            ZoneTrack& track = m_zones[zone->gameObject().instanceId()];
            const float heading = Heading(forward);
            // Needs an earlier sighting. Tracks missing for one update are erased below, so that
            // sighting is always the last update's and dt is the right time between the two.
            if (track.seen >= 0.0 && dt > 0.0f) {
                // Smoothed, so that one frame's jitter in a turn does not swing the forecast.
                const Vec2 v = (g - track.guard) / dt;
                // Wrapped before dividing, or a guard turning past the half-turn mark would seem
                // to spin: 3.1 to -3.1 in 0.1 s is about 0.8 radians a second, not -62.
                const float w = WrapAngle(heading - track.heading) / dt;
                // Each frame closes half the gap to the measured value: starting from 0, a steady
                // speed of 2 reads 1, 1.5, 1.75.
                track.velocity = track.velocity * 0.5f + v * 0.5f;
                track.turnRate = track.turnRate * 0.5f + w * 0.5f;
            }
            const Vec2 d = XZ(centre) - g;
            track.guard = g;
            track.heading = heading;
            // Kept along the guard's own right and forward axes, so danger can swing the zone
            // round the guard as the heading changes.
            track.offset = {glm::dot(d, right), glm::dot(d, forward)};
            // fabs keeps the half sizes positive under a mirrored, negative scale.
            track.half = {std::fabs(box->size().x * scale.x) * 0.5f,
                          std::fabs(box->size().z * scale.z) * 0.5f};
            track.gaze = zone->searchMode() == MainGameEnemySearchZone::SearchMode::Gaze;
            track.seen = now;
        }
    }
    // Zones not seen this frame are hidden (a catch or an escape) or gone.
    for (auto it = m_zones.begin(); it != m_zones.end();)
        it = it->second.seen < now ? m_zones.erase(it) : std::next(it);
}

// Estimates how bad it is to stand at `point` in `ahead` seconds, summed over the tracked zones; 0
// means none of them is forecast to reach it.
float Autopilot::danger(Vec2 point, float ahead) const {
    float total = 0.0f;
    for (const auto& [id, z] : m_zones) {
        // Turning is carried forward for at most 0.7 s and walking for 1.2 s, so a brief turn is
        // not drawn out into a full spin: at 1 radian a second, a look 1.8 s ahead still turns the
        // zone by only 0.7.
        const float turnAhead = std::min(ahead, 0.7f);
        const float heading = z.heading + z.turnRate * turnAhead;
        const Vec2 forward = Forward(heading);
        const Vec2 right(forward.y, -forward.x);
        const Vec2 guard = z.guard + z.velocity * std::min(ahead, 1.2f);
        const Vec2 centre = guard + right * z.offset.x + forward * z.offset.y;
        const Vec2 d = point - centre;
        // Distances to the widened box's sides, negative inside. With a half width of 1 and the
        // margin of 0.85, a point 1.2 to the side gives -0.65.
        const float lx = std::fabs(glm::dot(d, right)) - (z.half.x + kMargin);
        const float lz = std::fabs(glm::dot(d, forward)) - (z.half.y + kMargin);
        // Being inside costs the distance to the nearest side plus 0.5, so even a graze is clearly
        // worse than staying out: lx -0.65 and lz -1 add 1.15.
        if (lx < 0.0f && lz < 0.0f) total += std::min(-lx, -lz) + 0.5f;
        // Standing right beside a guard is no place to wait: it may turn at any moment.
        const float near = glm::length(point - guard);
        // Rises from 0 at 1.2 units to 1.2 at the guard itself; 0.5 away adds 0.7.
        if (near < 1.2f) total += (1.2f - near);
    }
    return total;
}

float Autopilot::pathLength(const Vec3& from, const Vec3& to) const {
    std::vector<Vec3> corners;
    // A large finite length, so an unreachable target loses to any ordinary one but can still be
    // chosen when nothing else is left.
    if (!engine::NavMeshSystem::Current().CalculatePath(from, to, corners) || corners.empty())
        return 1e4f;
    float length = 0.0f;
    // Starting from `from` makes a path that repeats its start as the first corner add nothing for
    // it.
    Vec2 last = XZ(from);
    for (const Vec3& c : corners) {
        length += glm::length(XZ(c) - last);
        last = XZ(c);
    }
    // A path that stops short of the target counts what is left as a wall to go round.
    return length + 3.0f * glm::length(XZ(to) - last);
}

bool Autopilot::chooseTarget(engine::GameObject& stage, Vec2 from, Vec3& target) {
    std::vector<MainGameTreasure*> all;
    stage.GetComponentsInChildren(all, true);
    std::vector<MainGameTreasure*> waiting;
    for (MainGameTreasure* t : all) {
        auto* box = t->gameObject().GetComponent<engine::BoxCollider>();
        if (t->gameObject().activeInHierarchy() && box && box->enabled()) waiting.push_back(t);
    }
    // Taken on the first call only and used as the total in the report, so it has to happen before
    // anything is picked up.
    if (m_treasureCount < 0) m_treasureCount = static_cast<int>(waiting.size());
    // Gives up a treasure that cannot be reached in time, perhaps because a guard never leaves it,
    // and passes it over in later choices. An id of 0 stands for no target.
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
            // Overrides any nearer treasure met earlier in the loop. Otherwise two at similar
            // distances could swap places as the player moves, and it would walk to and fro
            // between them.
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
        // The clock restarts only for a new target; restarting it each frame would keep the time
        // limit from ever being reached.
        if (id != m_target) {
            m_target = id;
            m_targetSince = m_now;
        }
        target = best->transform().position();
        return true;
    }
    // Clears the target so that the time limit does not run on the way to the exit.
    m_target = 0;
    auto* goal = stage.GetComponentInChildren<MainGameGoal>();
    if (!goal || !goal->doorOpenPosition()) return false;
    // Just past the spot in front of the door: the exit's trigger lies across the way there.
    target = goal->doorOpenPosition()->position() + Vec3(0.0f, 0.0f, 0.3f);
    return true;
}

void Autopilot::BeforeFrame(double unscaledTime) {
    if (m_report) return;
    m_now = unscaledTime;
    // Ends the title tap one frame after its press, so that the game sees the two in separate
    // frames.
    if (m_releaseTap) {
        engine::Input::PointerUp();
        m_releaseTap = false;
        return;
    }
    MainGamePlayer* player = WorkMainGame::s_player.get();
    engine::GameObject* sequenceObject = engine::GameObject::Find("MainGameSequence");
    auto* sequence = sequenceObject ? sequenceObject->GetComponent<MainGameSequence>() : nullptr;
    if (!player || !sequence) {  // the splash, or a scene being built
        // Before play a missing player only means waiting; once play has begun it ends the run.
        if (m_playStart >= 0.0) finish(false, "no player", nullptr);
        return;
    }
    if (m_playStart >= 0.0 && m_now - m_playStart > m_playLimit) {
        finish(false, "timeout", player);
        return;
    }

    switch (player->state()) {
        case MainGamePlayer::State::BeforeStart: {
            if (sequence->state() == MainGameSequence::State::Agreement) {
                finish(false, "not agreed", player);
                return;
            }
            if (sequence->state() != MainGameSequence::State::Title) return;
            // Leaves at least half a second between taps, giving the title time to react before it
            // is tried again.
            if (m_titleTapAt >= 0.0 && m_now - m_titleTapAt < 0.5) return;
            Vec2 point;
            std::string error;
            // A button that cannot be tapped yet is tried again next frame, without starting the
            // half-second wait.
            if (!engine::TapPointForObject("TitleButton", point, error)) return;
            engine::Input::PointerDown(point);
            m_releaseTap = true;
            m_titleTapAt = m_now;
            return;
        }
        case MainGamePlayer::State::Clear:
        case MainGamePlayer::State::ClearWalk:
            finish(true, "", player);
            return;
        case MainGamePlayer::State::Dead:
            finish(false, "caught", player);
            return;
        case MainGamePlayer::State::Play:
            break;
    }
    // The clock starts at the first frame in Play, so the title does not count towards the limit
    // or the reported time.
    if (m_playStart < 0.0) m_playStart = m_now;

    engine::Transform* stageTransform = player->transform().parent();
    if (!stageTransform) return;
    engine::GameObject& stage = stageTransform->gameObject();
    updateZones(stage, m_now);
    // Set after updateZones, which needs the previous value to work out dt.
    m_lastFrame = m_now;

    const Vec2 here = XZ(player->transform().position());
    Vec3 target;
    if (!chooseTarget(stage, here, target)) {
        // Centres the knob but keeps the finger down, so the next move needs no new press.
        steer({0.0f, 0.0f});
        return;
    }

    // Try each direction and rest; keep the safest that gets nearest along the mesh.
    std::vector<Candidate> candidates;
    // Rest comes first and is never blocked, so there is always an answer even when every
    // direction leads off the mesh.
    candidates.push_back({{0.0f, 0.0f}, true});
    for (int i = 0; i < kDirections; ++i) {
        // i = 6 gives a quarter turn and the direction (1, 0), towards world +X.
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kDirections;
        candidates.push_back({{std::sin(a), std::cos(a)}, false});
    }
    float bestScore = std::numeric_limits<float>::max();
    Candidate best = candidates.front();
    for (const Candidate& c : candidates) {
        Vec2 end = here;
        float risk = 0.0f;
        bool blocked = false;
        // Ten samples, 0.1 to 1.0 s; the small addition keeps rounding in the repeated sums from
        // losing the last one.
        for (float t = kSampleStep; t <= kHorizon + 1e-4f; t += kSampleStep) {
            const Vec2 next = c.rest ? here : here + c.direction * (kSpeed * t);
            if (!c.rest && !OnMesh(next)) {
                // Leaving the mesh at the first step rules the direction out. Leaving it later
                // only shortens the walk, and `end` stays at the last point on the mesh.
                blocked = t <= kSampleStep + 1e-4f;
                break;
            }
            end = next;
            // Near dangers weigh more: the same value is divided by 0.4 at 0.1 s and by 1.3 at 1
            // s.
            risk += danger(next, t) / (0.3f + t);
        }
        if (blocked) continue;
        // Checks the end point at four more moments, 1.1 to 1.7 s ahead and at half weight, so
        // that a path does not stop where a zone is about to arrive.
        for (float t = kSampleStep; t <= kRestAfter + 1e-4f; t += 2.0f * kSampleStep)
            risk += 0.5f * danger(end, kHorizon + t) / (0.3f + kHorizon + t);
        // Path units plus weighted risk. A danger of 0.5 at the first sample is a risk of 1.25 and
        // costs 50 units, so a long way round beats a short way through a zone.
        float score = pathLength({end.x, 0.0f, end.y}, target) + 40.0f * risk;
        // A small bonus for keeping course, which settles near ties that would make the knob
        // flicker. The limit of 0.95 also admits the neighbours 15 degrees to each side (cosine
        // 0.966). After a rest the last direction is zero and nothing gets it.
        if (!c.rest && glm::dot(c.direction, m_lastDirection) > 0.95f) score -= 0.05f;
        if (c.rest) score += 0.3f;  // resting is for when moving is worse
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    m_lastDirection = best.direction;
    // The joystick's y runs up the screen, which is world +Z.
    steer(best.rest ? Vec2(0.0f, 0.0f) : best.direction * kStickPixels);
}

}  // namespace tiptoe
