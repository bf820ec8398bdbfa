/*
 * Holds an agent's settings and hands its requests to the NavMeshSystem, which plans and moves.
 * The link is m_entry, set while the agent is in the crowd: movement and state calls test it
 * first, so outside the crowd they return neutral values, do nothing or refuse with a log line.
 * Settings change through checked setters, but reading a template writes the members directly,
 * which is why Reflect validates them again at the end.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshSystem.h"

ENGINE_ENUM_NAMES(engine::AvoidanceQuality, "None", "Low", "Medium", "High");
ENGINE_ENUM_NAMES(engine::NavMeshPathStatus, "None", "Complete", "Partial");

namespace engine {
namespace {

// A setting must be a finite number >= 0; anything else keeps the old value after a log line.
bool Accept(const NavMeshAgent& agent, const char* what, float value, float& field) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Line("NavMeshAgent on '", agent.gameObject().path(), "': ", what, " ", value,
                  " is not a non-negative number; it stays ", field);
        return false;
    }
    field = value;
    return true;
}

// Null when there is no current runtime or it has no such system, so teardown code can ask without
// relying on either.
NavMeshSystem* SystemOf(const NavMeshAgent&) {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->Find<NavMeshSystem>() : nullptr;
}

}  // namespace

// Covers an agent destroyed while still in the crowd; the system must not keep an entry for an
// object that is gone.
NavMeshAgent::~NavMeshAgent() {
    if (m_entry)
        if (NavMeshSystem* system = SystemOf(*this)) system->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() {
    NavMeshSystem::Current().AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    // Without an entry there is nothing to take out.
    if (!m_entry) return;
    if (NavMeshSystem* system = SystemOf(*this)) system->RemoveAgent(*this);
}

void NavMeshAgent::SetSpeed(float speed) {
    Accept(*this, "speed", speed, m_speed);
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    Accept(*this, "acceleration", acceleration, m_acceleration);
}

void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) {
    Accept(*this, "angularSpeed", degreesPerSecond, m_angularSpeed);
}

void NavMeshAgent::SetStoppingDistance(float distance) {
    Accept(*this, "stoppingDistance", distance, m_stoppingDistance);
}

void NavMeshAgent::SetRadius(float radius) {
    Accept(*this, "radius", radius, m_radius);
}

void NavMeshAgent::SetHeight(float height) {
    // Accept lets 0 through, so a finite height of 0 or less is refused here. NaN and infinities
    // fall through to Accept, which refuses them with its own message.
    if (height <= 0.0f && std::isfinite(height)) {
        Log::Line("NavMeshAgent on '", gameObject().path(), "': height ", height,
                  " is not above 0; it stays ", m_height);
        return;
    }
    Accept(*this, "height", height, m_height);
}

// Refusals are ordered from the cheapest test to the planning itself, and each returns false
// before anything in the agent has changed.
bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        Log::Line("SetDestination on '", gameObject().path(), "': the target is not finite");
        return false;
    }
    if (!m_entry) {
        Log::Line("SetDestination on '", gameObject().path(),
                  "': the agent is disabled or its object inactive");
        return false;
    }
    if (!NavMeshSystem::Current().SetDestination(*this, target)) return false;
    // Stored only after the system has accepted the target, so a refused call leaves destination()
    // matching the path that was kept.
    m_destination = target;
    return true;
}

// Gives the target as it was asked for, not the mesh point the path ends at. m_destination
// outlives its path, hence the hasPath() test.
Vec3 NavMeshAgent::destination() const {
    return hasPath() ? m_destination : transform().position();
}

void NavMeshAgent::ResetPath() {
    if (m_entry) NavMeshSystem::Current().ResetPath(*this);
}

bool NavMeshAgent::Warp(const Vec3& position) {
    if (!m_entry) {
        Log::Line("Warp on '", gameObject().path(),
                  "': the agent is disabled or its object inactive");
        return false;
    }
    return NavMeshSystem::Current().Warp(*this, position);
}

// The flag is kept even outside the crowd; only an agent with an entry has something to apply it
// to at once.
void NavMeshAgent::SetIsStopped(bool stopped) {
    m_isStopped = stopped;
    if (m_entry) NavMeshSystem::Current().ApplyStopped(*this);
}

// In this and the following queries the m_entry test comes first, so the system is not touched for
// an agent outside the crowd.
bool NavMeshAgent::isOnNavMesh() const {
    return m_entry && NavMeshSystem::Current().IsOnNavMesh(*this);
}

bool NavMeshAgent::hasPath() const {
    return m_entry && NavMeshSystem::Current().HasPath(*this);
}

bool NavMeshAgent::pathPending() const {
    return m_entry && NavMeshSystem::Current().PathPending(*this);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    return m_entry ? NavMeshSystem::Current().PathStatus(*this) : NavMeshPathStatus::None;
}

float NavMeshAgent::remainingDistance() const {
    return m_entry ? NavMeshSystem::Current().RemainingDistance(*this) : 0.0f;
}

Vec3 NavMeshAgent::velocity() const {
    return m_entry ? NavMeshSystem::Current().Velocity(*this) : Vec3(0.0f);
}

void NavMeshAgent::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("speed", m_speed);
    r.Field("acceleration", m_acceleration);
    r.Field("angularSpeed", m_angularSpeed);
    r.Field("stoppingDistance", m_stoppingDistance);
    r.Field("updateRotation", m_updateRotation);
    r.Field("radius", m_radius);
    r.Field("height", m_height);
    r.Field("avoidanceQuality", m_avoidanceQuality);
    // Bound to the member itself, unlike the runtime fields below, which go through local copies.
    r.Field("isStopped", m_isStopped, FieldUse::Runtime);
    // Runtime state, written to snapshots (a snapshot read back as a template ignores it).
    Vec3 v = velocity(), dest = destination();
    float remaining = remainingDistance();
    bool onMesh = isOnNavMesh(), path = hasPath();
    NavMeshPathStatus status = pathStatus();
    // These are locals filled by the queries above: writing saves the current state, while
    // anything read into them is dropped on return and cannot disturb the crowd.
    r.Field("velocity", v, FieldUse::Runtime);
    r.Field("remainingDistance", remaining, FieldUse::Runtime);
    r.Field("hasPath", path, FieldUse::Runtime);
    r.Field("pathStatus", status, FieldUse::Runtime);
    r.Field("destination", dest, FieldUse::Runtime);
    r.Field("isOnNavMesh", onMesh, FieldUse::Runtime);
    if (r.reading()) {
        // Reading bypasses the setters, so their rules are repeated here: a speed of 0 passes, -1
        // does not.
        const float values[] = {m_speed, m_acceleration, m_angularSpeed, m_stoppingDistance,
                                m_radius};
        // Written as !(height > 0) so that NaN counts as bad too; a plain height <= 0 would let it
        // pass. Infinity is caught by the second test.
        bool bad = !(m_height > 0.0f) || !std::isfinite(m_height);
        for (float v : values) bad = bad || !std::isfinite(v) || v < 0.0f;
        if (bad && r.context())
            r.context()->Error(r.pointer(),
                               "agent settings that are finite and not negative "
                               "(height above 0)");
    }
}

}  // namespace engine
