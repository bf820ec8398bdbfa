#include "engine/nav/NavMeshSystem.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

// --- What the system keeps of an agent -----------------------------------------------------------

namespace detail {

/// An agent known to the system: from its OnEnable to its OnDisable, on a mesh or waiting.
struct NavAgentEntry {
    NavMeshAgent* agent = nullptr;
    int crowdIndex = -1;     ///< slot in the crowd; -1 while off every mesh
    Vec3 lastWritten{0.0f};  ///< where the agent last put its object
    /// The object's Transform::worldVersion when lastWritten was read from it; 0: unknown
    uint64_t writtenVersion = 0;
    bool hasTarget = false;
    Vec3 destination{0.0f};    ///< as requested, before snapping to the mesh
    bool holding = false;      ///< within stoppingDistance of the end: speed held at 0
    bool avoiding = false;     ///< a neighbour was on a collision course at the last update
    bool shortcut = false;     ///< looks for a straighter way along its corridor this update
    uint32_t serial = 0;       ///< join order: breaks a tie between jammed agents (older first)
    Vec3 anchor{0.0f};         ///< where the agent stood when the stall window began
    float window = -1.0f;      ///< s of the stall window so far; -1: not trying to walk
    float anchorToEnd = 0.0f;  ///< m from the anchor to the end of the path (DistanceToEnd)
    float passing = 0.0f;      ///< s left of walking through a jam, blind to the others
    size_t index = 0;          ///< position in Impl::agents
    mutable uint64_t remainingAt = 0;  ///< Impl::revision the cached distance belongs to
    mutable float remaining = 0.0f;
};

}  // namespace detail

using detail::NavAgentEntry;

// --- Helpers -------------------------------------------------------------------------------------

namespace {

// Detour's tile grid is one huge cell: every added data is a layer of tile (0, 0), so that
// meshes never link to each other and each keeps its own polygons.
constexpr float kWorldHalf = 10000.0f;
constexpr int kMaxData = 32;  // layers a polygon query visits at one place
constexpr int kMaxPolysPerData = 1 << 16;
constexpr int kMaxPath = 255;  // the crowd's corridors hold 256 polygons
constexpr int kMaxStraight = 256;
constexpr int kInitialCrowd = 64;
constexpr float kReach = 2.0f;         // m, search extent for placing agents and targets
constexpr float kSampleHeight = 0.5f;  // m, least vertical reach of SamplePosition
constexpr float kMovedByCode = 1e-3f;  // m between the object and its agent that counts as a move
constexpr float kTurnBelowSpeed = 0.05f;  // m/s; slower agents do not turn
constexpr unsigned short kWalkFlag = 1;
// m; the crowd divides by the radius in its end-of-path slowdown, so an agent of radius 0
// would never move: it walks as one of this radius.
constexpr float kMinRadius = 0.01f;
// Avoidance runs only for an agent that a neighbour would come within kAvoidRadii times their
// summed radii in the next kAvoidHorizon seconds at the velocities of the last update. An
// agent with nobody on course walks its path: sampling velocities then only costs time, and
// near the mesh's edges (already a radius clear of walls) it even slows a lone agent down.
constexpr float kAvoidHorizon = 1.5f;
constexpr float kAvoidRadii = 1.5f;
// The crowd's search for a straighter way to the next-but-one corner (a ray cast) runs every
// kShortcutFrames-th update of an agent, staggered over the agents, instead of every update.
constexpr int kShortcutFrames = 4;
// Agents can hold each other for good: two meeting head on where their paths hug the same
// corner (avoidance finds no way past along the mesh edge and the collision pass pushes them
// straight back), two whose destinations lie closer than their radii, three or four standing
// each other off a little apart. An agent that got less than kStallProgress of the way it
// could have walked over kStallSeconds, and has the furthest to go of the walking agents near
// it (the older on a tie within 0.5 m), walks on blind to the others for kPassSeconds (no
// neighbours: no avoidance or collisions of its own); they still see it and the collision
// pass pushes them aside. Letting the longer way go first keeps long walks on time.
constexpr float kStallProgress = 0.5f;
constexpr float kStallSeconds = 0.3f;
constexpr float kPassSeconds = 1.0f;
constexpr float kBlindRange = 0.01f;  // m, neighbour search of a passing agent
constexpr float kJamRadii = 2.0f;

std::string Where(const Vec3& p) {
    std::ostringstream out;
    out << '(' << p.x << ", " << p.y << ", " << p.z << ')';
    return out.str();
}

Vec3 ToVec(const float* f) {
    return {f[0], f[1], f[2]};
}

void TurnToward(Transform& t, const Vec3& direction, float maxDegrees) {
    const Quat target = LookRotation(direction, kUp);
    const Quat current = t.rotation();
    const float angle = AngleBetween(current, target);
    if (angle < 1e-3f) return;
    t.SetRotation(angle <= maxDegrees ? target : glm::slerp(current, target, maxDegrees / angle));
}

bool Walking(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_VALID ||
           targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

// --- The system's state: meshes, the crowd, agents -----------------------------------------------

struct NavMeshSystem::Impl {
    struct DataEntry {
        uint32_t id;
        std::shared_ptr<const NavMeshData> data;
        dtTileRef tile;
        int layer;
    };

    dtNavMesh* nav = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;
    float crowdRadius = 0.0f;
    int inCrowd = 0;
    dtQueryFilter filter;
    std::vector<DataEntry> data;
    std::vector<std::unique_ptr<NavAgentEntry>> agents;
    std::vector<dtCrowdAgent*> frozen;
    uint32_t nextId = 0;
    uint32_t nextSerial = 0;
    uint64_t revision = 1;  ///< bumped whenever agents move or paths change
    uint64_t updates = 0;   ///< crowd updates run

    Impl() {
        dtNavMeshParams params{};
        params.orig[0] = -kWorldHalf;
        params.orig[2] = -kWorldHalf;
        params.tileWidth = params.tileHeight = 2.0f * kWorldHalf;
        params.maxTiles = kMaxData;
        params.maxPolys = kMaxPolysPerData;
        nav->init(&params);
        query->init(nav, 4096);
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
    }

    ~Impl() {
        for (auto& e : agents) e->agent->m_entry = nullptr;
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }

    const dtCrowdAgent* CrowdAgent(const NavAgentEntry& e) const {
        return e.crowdIndex >= 0 ? crowd->getAgent(e.crowdIndex) : nullptr;
    }

    bool FindOnMesh(const Vec3& p, float reach, dtPolyRef& ref, Vec3& onMesh) const {
        const float half[3] = {reach, reach, reach};
        float nearest[3];
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(&p.x, half, &filter, &ref, nearest)) || !ref)
            return false;
        onMesh = ToVec(nearest);
        return true;
    }

    dtCrowdAgentParams ParamsOf(const NavAgentEntry& e) const {
        const NavMeshAgent& a = *e.agent;
        dtCrowdAgentParams p{};
        p.radius = std::max(a.radius(), kMinRadius);
        p.height = a.height();
        p.maxAcceleration = a.acceleration();
        p.maxSpeed = e.holding ? 0.0f : a.speed();
        const float range = std::max(a.radius(), 0.1f);
        p.collisionQueryRange = e.passing > 0.0f ? kBlindRange : range * 3.0f;
        p.pathOptimizationRange = range * 30.0f;
        p.separationWeight = 0.0f;
        // Velocity sampling also shies away from the mesh's own edges, which are already a
        // radius clear of walls: an agent alone walks its corridor at full speed instead.
        // No separation: its push from every agent within 5 radii deflected agents walking past
        // each other and held two agents short of destinations closer than their radii; the
        // collision pass and avoidance keep agents apart.
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO |
                        (e.shortcut ? DT_CROWD_OPTIMIZE_VIS : 0) |
                        (e.avoiding ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
        const int quality = int(a.avoidanceQuality());
        p.obstacleAvoidanceType = (unsigned char)(quality > 0 ? quality - 1 : 0);
        p.queryFilterType = 0;
        p.userData = const_cast<NavAgentEntry*>(&e);
        return p;
    }

    // Moves the object onto its agent and, with `dt` above 0 and updateRotation, turns it
    // toward the agent's velocity. An object nobody touched since the agent last put it
    // stands at lastWritten, so its world pose is not derived again just to compare; and the
    // turn comes before the move so that the pose is derived once, after both. (A position
    // does not depend on the object's own rotation: the order changes no value.)
    void PutObject(NavAgentEntry& e, const dtCrowdAgent& ag, float dt) {
        const Vec3 p = ToVec(ag.npos);
        Transform& t = e.agent->transform();
        const Vec3 standing = t.worldVersion() == e.writtenVersion ? e.lastWritten : t.position();
        const Vec3 flat{ag.vel[0], 0.0f, ag.vel[2]};
        if (dt > 0.0f && e.agent->updateRotation() && glm::length(flat) > kTurnBelowSpeed)
            TurnToward(t, flat, e.agent->angularSpeed() * dt);
        if (glm::distance(standing, p) > 0.0f) t.SetPosition(p);
        e.lastWritten = t.position();
        e.writtenVersion = t.worldVersion();
    }

    // A crowd with room for `needed` agents of up to `radius`; a bigger one takes the agents
    // over at their positions and plans their paths again.
    bool EnsureCrowd(int needed, float radius) {
        if (crowd && needed <= crowdCapacity && radius <= crowdRadius) return true;
        int capacity = std::max(kInitialCrowd, crowdCapacity);
        while (capacity < needed) capacity *= 2;
        const float maxRadius = std::max({crowdRadius, radius, 0.5f});
        dtCrowd* fresh = dtAllocCrowd();
        if (!fresh || !fresh->init(capacity, maxRadius, nav)) {
            dtFreeCrowd(fresh);
            Log::Line("navigation: no memory for a crowd of ", capacity, " agents");
            return false;
        }
        // Avoidance settings 0, 1, 2: AvoidanceQuality Low, Medium, High.
        const unsigned char patterns[3][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}};
        for (int i = 0; i < 3; ++i) {
            dtObstacleAvoidanceParams avoid;
            std::memcpy(&avoid, fresh->getObstacleAvoidanceParams(0), sizeof avoid);
            // Candidates near nine tenths of the desired velocity, judged over a second ahead:
            // wider sampling over the default 2.5 s had agents in a busy stage pick slow and
            // sideways velocities so often that they lost a quarter of their speed.
            avoid.velBias = 0.9f;
            avoid.horizTime = 1.0f;
            avoid.adaptiveDivs = patterns[i][0];
            avoid.adaptiveRings = patterns[i][1];
            avoid.adaptiveDepth = patterns[i][2];
            fresh->setObstacleAvoidanceParams(i, &avoid);
        }

        dtCrowd* old = crowd;
        crowd = fresh;
        crowdCapacity = capacity;
        crowdRadius = maxRadius;
        inCrowd = 0;
        for (auto& e : agents) {
            if (e->crowdIndex < 0) continue;
            const Vec3 pos = ToVec(old->getAgent(e->crowdIndex)->npos);
            e->crowdIndex = -1;
            if (JoinCrowd(*e, pos) && e->hasTarget) PlanPath(*e, e->destination, false);
        }
        dtFreeCrowd(old);
        return true;
    }

    bool JoinCrowd(NavAgentEntry& e, const Vec3& onMesh) {
        if (!EnsureCrowd(inCrowd + 1, e.agent->radius())) return false;
        const dtCrowdAgentParams params = ParamsOf(e);
        const int idx = crowd->addAgent(&onMesh.x, &params);
        if (idx < 0) return false;
        if (crowd->getAgent(idx)->state == DT_CROWDAGENT_STATE_INVALID) {
            crowd->removeAgent(idx);
            return false;
        }
        e.crowdIndex = idx;
        ++inCrowd;
        ++revision;
        PutObject(e, *crowd->getAgent(idx), 0.0f);
        return true;
    }

    void LeaveCrowd(NavAgentEntry& e) {
        if (e.crowdIndex < 0) return;
        crowd->removeAgent(e.crowdIndex);
        e.crowdIndex = -1;
        --inCrowd;
        ++revision;
    }

    // Puts a waiting agent on the mesh under its object.
    bool Place(NavAgentEntry& e, bool logFailure) {
        const Vec3 p = e.agent->transform().position();
        dtPolyRef ref;
        Vec3 onMesh;
        if (!FindOnMesh(p, kReach, ref, onMesh)) {
            if (logFailure)
                Log::Line("NavMeshAgent on '", e.agent->gameObject().path(),
                          "': no navigation mesh within ", kReach, " m of ", Where(p),
                          "; it waits until mesh data is added there");
            e.lastWritten = p;
            e.writtenVersion = 0;
            return false;
        }
        return JoinCrowd(e, onMesh);
    }

    // The whole path at once, set as the agent's corridor: the crowd walks it from the next
    // update without queueing a request.
    bool PlanPath(NavAgentEntry& e, const Vec3& target, bool logFailure) {
        dtPolyRef endRef;
        Vec3 end;
        if (!FindOnMesh(target, kReach, endRef, end)) {
            if (logFailure)
                Log::Line("SetDestination on '", e.agent->gameObject().path(), "': ", Where(target),
                          " is not within ", kReach,
                          " m of a navigation mesh; the path is unchanged");
            return false;
        }
        dtCrowdAgent* ag = crowd->getEditableAgent(e.crowdIndex);
        dtPolyRef path[kMaxPath];
        int n = 0;
        const dtStatus status = query->findPath(ag->corridor.getFirstPoly(), endRef, ag->npos,
                                                &end.x, &filter, path, &n, kMaxPath);
        if (dtStatusFailed(status) || n == 0) {
            if (logFailure)
                Log::Line("SetDestination on '", e.agent->gameObject().path(), "': no path from ",
                          Where(ToVec(ag->npos)), " to ", Where(target), "; the path is unchanged");
            return false;
        }
        Vec3 corridorEnd = end;
        if (path[n - 1] != endRef) {
            // Unreachable (or too far for one corridor): walk as close as the path gets.
            bool inside = false;
            query->closestPointOnPoly(path[n - 1], &end.x, &corridorEnd.x, &inside);
        }
        crowd->requestMoveTarget(e.crowdIndex, endRef, &end.x);
        ag->corridor.setCorridor(&corridorEnd.x, path, n);
        ag->boundary.reset();
        ag->partial = path[n - 1] != endRef;
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
        ag->targetReplanTime = 0.0f;
        e.hasTarget = true;
        e.destination = target;
        ++revision;
        return true;
    }

    bool Warp(NavAgentEntry& e, const Vec3& position, bool logFailure) {
        dtPolyRef ref;
        Vec3 onMesh;
        if (!FindOnMesh(position, kReach, ref, onMesh)) {
            if (logFailure)
                Log::Line("NavMeshAgent on '", e.agent->gameObject().path(), "': ", Where(position),
                          " is not within ", kReach,
                          " m of a navigation mesh; the agent waits there for one");
            LeaveCrowd(e);
            e.lastWritten = position;
            e.writtenVersion = 0;
            return false;
        }
        LeaveCrowd(e);
        if (!JoinCrowd(e, onMesh)) return false;
        if (e.hasTarget) PlanPath(e, e.destination, false);
        return true;
    }

    // Code moved the object: the agent goes where the object went.
    void FollowObject(NavAgentEntry& e) {
        if (e.crowdIndex < 0) return;
        const Transform& t = e.agent->transform();
        if (t.worldVersion() == e.writtenVersion) return;  // not touched since the agent put it
        const Vec3 p = t.position();
        if (glm::distance(p, e.lastWritten) > kMovedByCode) Warp(e, p, true);
    }

    void ApplyParams(NavAgentEntry& e) {
        if (e.crowdIndex < 0) return;
        if (e.agent->radius() > crowdRadius && !EnsureCrowd(inCrowd, e.agent->radius())) return;
        const dtCrowdAgentParams want = ParamsOf(e);
        const dtCrowdAgentParams& have = crowd->getAgent(e.crowdIndex)->params;
        if (want.radius != have.radius || want.height != have.height ||
            want.maxAcceleration != have.maxAcceleration || want.maxSpeed != have.maxSpeed ||
            want.updateFlags != have.updateFlags ||
            want.obstacleAvoidanceType != have.obstacleAvoidanceType ||
            want.collisionQueryRange != have.collisionQueryRange)
            crowd->updateAgentParameters(e.crowdIndex, &want);
    }

    // Whether a walking agent must brake now to stand at its stopping distance from the end.
    static bool WithinStoppingDistance(const NavMeshAgent& a, const dtCrowdAgent& ag) {
        if (a.stoppingDistance() <= 0.0f || ag.targetState != DT_CROWDAGENT_TARGET_VALID)
            return false;
        if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
            return false;
        const float* end = &ag.cornerVerts[(ag.ncorners - 1) * 3];
        const float dx = end[0] - ag.npos[0], dz = end[2] - ag.npos[2];
        const float speed2 = ag.vel[0] * ag.vel[0] + ag.vel[2] * ag.vel[2];
        const float braking = speed2 / (2.0f * std::max(a.acceleration(), 0.1f));
        const float reach = a.stoppingDistance() + braking;
        return dx * dx + dz * dz <= reach * reach;
    }

    bool OnCollisionCourse(const dtCrowdAgent& ag) const {
        for (int j = 0; j < ag.nneis; ++j) {
            const dtCrowdAgent& other = *crowd->getAgent(ag.neis[j].idx);
            const float px = other.npos[0] - ag.npos[0], pz = other.npos[2] - ag.npos[2];
            const float vx = other.vel[0] - ag.vel[0], vz = other.vel[2] - ag.vel[2];
            const float v2 = vx * vx + vz * vz;
            const float t =
                v2 > 1e-6f ? std::clamp(-(px * vx + pz * vz) / v2, 0.0f, kAvoidHorizon) : 0.0f;
            const float dx = px + vx * t, dz = pz + vz * t;
            const float reach = kAvoidRadii * (ag.params.radius + other.params.radius);
            if (dx * dx + dz * dz < reach * reach) return true;
        }
        return false;
    }

    // After the crowd update: notices an agent in a jam and lets the one with the furthest to
    // go walk through it (see kStallSeconds).
    void Unjam(NavAgentEntry& e, const dtCrowdAgent& ag, float dt) {
        if (e.passing > 0.0f) {
            e.passing -= dt;
            e.window = -1.0f;
            return;
        }
        if (!Trying(e, ag)) {
            e.window = -1.0f;
            return;
        }
        const Vec3 pos = ToVec(ag.npos);
        if (e.window < 0.0f) {
            e.anchor = pos;
            e.window = 0.0f;
            e.anchorToEnd = DistanceToEnd(ag);
        }
        e.window += dt;
        if (e.window < kStallSeconds) return;
        // Within its slowdown an agent is not expected to cover more than the way left.
        const float progress = glm::length(Vec2(pos.x - e.anchor.x, pos.z - e.anchor.z));
        const bool stalled =
            progress < kStallProgress * std::min(e.agent->speed() * e.window, e.anchorToEnd);
        e.anchor = pos;
        e.window = 0.0f;
        e.anchorToEnd = DistanceToEnd(ag);
        if (!stalled) return;
        bool jammed = false;
        for (int j = 0; j < ag.nneis; ++j) {
            const dtCrowdAgent& other = *crowd->getAgent(ag.neis[j].idx);
            const auto* o = static_cast<const NavAgentEntry*>(other.params.userData);
            const float d = glm::length(Vec2(other.npos[0] - pos.x, other.npos[2] - pos.z));
            if (!o || d > kJamRadii * (ag.params.radius + other.params.radius)) continue;
            if (o->passing <= 0.0f && Trying(*o, other) && Before(*o, e)) return;
            jammed = true;
        }
        if (jammed) e.passing = kPassSeconds;
    }

    // Of two jammed agents the one with further to go walks through; the older on a tie.
    bool Before(const NavAgentEntry& a, const NavAgentEntry& b) const {
        const float ra = Remaining(a), rb = Remaining(b);
        if (std::abs(ra - rb) > 0.5f) return ra > rb;
        return a.serial < b.serial;
    }

    // Walking toward the end of a path, not braking and not stopped.
    static bool Trying(const NavAgentEntry& e, const dtCrowdAgent& ag) {
        return ag.targetState == DT_CROWDAGENT_TARGET_VALID && e.hasTarget && !e.holding &&
               !e.agent->isStopped() && e.agent->speed() > 0.0f;
    }

    // Straight-line xz distance to the end of the path when the end is among the corners the
    // crowd steers by, else a large number.
    static float DistanceToEnd(const dtCrowdAgent& ag) {
        if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
            return 1e9f;
        const float* end = &ag.cornerVerts[(ag.ncorners - 1) * 3];
        return glm::length(Vec2(end[0] - ag.npos[0], end[2] - ag.npos[2]));
    }

    float Remaining(const NavAgentEntry& e) const {
        const dtCrowdAgent* ag = CrowdAgent(e);
        if (!ag || !e.hasTarget || !Walking(ag->targetState)) return 0.0f;
        if (e.remainingAt == revision) return e.remaining;
        float pts[kMaxStraight * 3];
        int n = 0;
        const dtStatus status = query->findStraightPath(
            ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
            pts, nullptr, nullptr, &n, kMaxStraight, 0);
        float sum = 0.0f;
        if (dtStatusFailed(status) || n == 0) {
            sum = glm::distance(ToVec(ag->npos), ToVec(ag->corridor.getTarget()));
        } else {
            for (int i = 1; i < n; ++i)
                sum += glm::distance(ToVec(&pts[(i - 1) * 3]), ToVec(&pts[i * 3]));
            if (n == kMaxStraight)
                sum += glm::distance(ToVec(&pts[(n - 1) * 3]), ToVec(ag->corridor.getTarget()));
        }
        e.remaining = sum;
        e.remainingAt = revision;
        return sum;
    }
};

// --- Meshes --------------------------------------------------------------------------------------

NavMeshSystem::NavMeshSystem() : m_impl(std::make_unique<Impl>()) {
    // The mesh's polygons in the world-line view; only a runtime that has the system draws them.
    AddDebugLineSource([](Runtime& rt, DebugLineList& out) {
        if (const NavMeshSystem* nav = rt.Find<NavMeshSystem>()) {
            const DebugLineList lines = nav->DebugLines();
            out.insert(out.end(), lines.begin(), lines.end());
        }
    });
}

NavMeshSystem::~NavMeshSystem() = default;

NavMeshSystem& NavMeshSystem::Current() {
    return Runtime::Current().Get<NavMeshSystem>();
}

NavMeshHandle NavMeshSystem::Add(std::shared_ptr<const NavMeshData> data) {
    Impl& impl = *m_impl;
    if (!data || data->tile().empty()) {
        Log::Line("NavMeshSystem.Add: no navigation-mesh data (the build failed?); nothing added");
        return {};
    }
    if (impl.data.size() >= size_t(kMaxData)) {
        Log::Line("NavMeshSystem.Add: already ", kMaxData,
                  " navigation-mesh data added; remove one first");
        return {};
    }
    int layer = 0;
    while (std::any_of(impl.data.begin(), impl.data.end(),
                       [&](const Impl::DataEntry& d) { return d.layer == layer; }))
        ++layer;
    const std::vector<unsigned char>& tile = data->tile();
    auto* copy = static_cast<unsigned char*>(dtAlloc(int(tile.size()), DT_ALLOC_PERM));
    std::memcpy(copy, tile.data(), tile.size());
    reinterpret_cast<dtMeshHeader*>(copy)->layer = layer;
    dtTileRef ref = 0;
    if (dtStatusFailed(impl.nav->addTile(copy, int(tile.size()), DT_TILE_FREE_DATA, 0, &ref))) {
        dtFree(copy);
        Log::Line("NavMeshSystem.Add: Detour refused the navigation-mesh data; nothing added");
        return {};
    }
    const NavMeshHandle handle{++impl.nextId};
    impl.data.push_back({handle.id, std::move(data), ref, layer});
    ++impl.revision;
    for (auto& e : impl.agents)
        if (e->crowdIndex < 0) impl.Place(*e, false);
    return handle;
}

void NavMeshSystem::Remove(NavMeshHandle handle) {
    Impl& impl = *m_impl;
    auto it = std::find_if(impl.data.begin(), impl.data.end(),
                           [&](const Impl::DataEntry& d) { return d.id == handle.id; });
    if (!handle.valid() || it == impl.data.end()) return;
    impl.nav->removeTile(it->tile, nullptr, nullptr);
    impl.data.erase(it);
    ++impl.revision;
    for (auto& e : impl.agents) {
        const dtCrowdAgent* ag = impl.CrowdAgent(*e);
        if (ag && !impl.nav->isValidPolyRef(ag->corridor.getFirstPoly())) {
            impl.LeaveCrowd(*e);
            e->hasTarget = false;
        }
    }
}

bool NavMeshSystem::Contains(NavMeshHandle handle) const {
    return handle.valid() &&
           std::any_of(m_impl->data.begin(), m_impl->data.end(),
                       [&](const Impl::DataEntry& d) { return d.id == handle.id; });
}

size_t NavMeshSystem::dataCount() const {
    return m_impl->data.size();
}

size_t NavMeshSystem::agentCount() const {
    return size_t(m_impl->inCrowd);
}

// --- Queries -------------------------------------------------------------------------------------

bool NavMeshSystem::SamplePosition(const Vec3& point, float maxDistance, Vec3& hit) const {
    if (!(maxDistance > 0.0f)) return false;
    // Polygon bounds sit up to a voxel above the floor they stand for: the search reaches
    // further up and down than sideways.
    const float up = std::max(maxDistance, kSampleHeight);
    const float half[3] = {maxDistance, up, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    const Impl& impl = *m_impl;
    if (dtStatusFailed(impl.query->findNearestPoly(&point.x, half, &impl.filter, &ref, nearest)) ||
        !ref)
        return false;
    const Vec3 p = ToVec(nearest);
    if (glm::length(Vec2(p.x - point.x, p.z - point.z)) > maxDistance) return false;
    hit = p;
    return true;
}

bool NavMeshSystem::CalculatePath(const Vec3& from, const Vec3& to,
                                  std::vector<Vec3>& corners) const {
    const Impl& impl = *m_impl;
    corners.clear();
    dtPolyRef startRef, endRef;
    Vec3 start, end;
    if (!impl.FindOnMesh(from, kReach, startRef, start) ||
        !impl.FindOnMesh(to, kReach, endRef, end))
        return false;
    dtPolyRef path[kMaxPath];
    int n = 0;
    if (dtStatusFailed(impl.query->findPath(startRef, endRef, &start.x, &end.x, &impl.filter, path,
                                            &n, kMaxPath)) ||
        n == 0)
        return false;
    if (path[n - 1] != endRef) {
        bool inside = false;
        Vec3 clamped;
        impl.query->closestPointOnPoly(path[n - 1], &end.x, &clamped.x, &inside);
        end = clamped;
    }
    float pts[kMaxStraight * 3];
    int count = 0;
    if (dtStatusFailed(impl.query->findStraightPath(&start.x, &end.x, path, n, pts, nullptr,
                                                    nullptr, &count, kMaxStraight, 0)))
        return false;
    for (int i = 0; i < count; ++i) corners.push_back(ToVec(&pts[i * 3]));
    return true;
}

DebugLineList NavMeshSystem::DebugLines() const {
    constexpr Color kOuter{0.0f, 0.2f, 0.6f, 1.0f};
    constexpr Color kInner{0.4f, 0.7f, 1.0f, 1.0f};
    DebugLineList out;
    const dtNavMesh& nav = *m_impl->nav;
    for (int t = 0; t < nav.getMaxTiles(); ++t) {
        const dtMeshTile* tile = nav.getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int j = 0; j < poly.vertCount; ++j) {
                const unsigned short nei = poly.neis[j];
                const bool outer = nei == 0 || (nei & DT_EXT_LINK);
                if (!outer && nei - 1 < p) continue;  // each inner edge once
                const float* a = &tile->verts[poly.verts[j] * 3];
                const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
                out.push_back({ToVec(a), ToVec(b), outer ? kOuter : kInner});
            }
        }
    }
    return out;
}

// --- The frame -----------------------------------------------------------------------------------

void NavMeshSystem::AfterUpdate(const TimeState& time) {
    Impl& impl = *m_impl;
    const float dt = time.deltaTime;
    if (!impl.crowd || impl.inCrowd == 0 || dt <= 0.0f) return;

    // 1. Agents follow objects that code moved and take up changed settings (either may
    //    rebuild the crowd), brake within their stopping distance; stopped agents sit the
    //    update out while the others still steer around them.
    for (size_t i = 0; i < impl.agents.size(); ++i) impl.FollowObject(*impl.agents[i]);
    for (size_t i = 0; i < impl.agents.size(); ++i) {
        NavAgentEntry& e = *impl.agents[i];
        if (e.crowdIndex < 0) continue;
        const dtCrowdAgent& ag = *impl.crowd->getAgent(e.crowdIndex);
        e.holding = !e.agent->isStopped() && Impl::WithinStoppingDistance(*e.agent, ag);
        e.avoiding =
            e.agent->avoidanceQuality() != AvoidanceQuality::None && impl.OnCollisionCourse(ag);
        e.shortcut = (impl.updates + i) % kShortcutFrames == 0;
        impl.ApplyParams(e);
    }
    impl.frozen.clear();
    for (size_t i = 0; i < impl.agents.size(); ++i) {
        NavAgentEntry& e = *impl.agents[i];
        if (e.crowdIndex < 0 || !e.agent->isStopped()) continue;
        dtCrowdAgent* ag = impl.crowd->getEditableAgent(e.crowdIndex);
        if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        ag->state = DT_CROWDAGENT_STATE_INVALID;
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        impl.frozen.push_back(ag);
    }

    // 2. The crowd moves.
    impl.crowd->update(dt, nullptr);
    ++impl.updates;
    for (dtCrowdAgent* ag : impl.frozen) ag->state = DT_CROWDAGENT_STATE_WALKING;
    ++impl.revision;

    // 3. Jammed agents make way; objects follow their agents.
    for (size_t i = 0; i < impl.agents.size(); ++i) {
        NavAgentEntry& e = *impl.agents[i];
        if (e.crowdIndex < 0 || e.agent->isStopped()) continue;
        const dtCrowdAgent* ag = impl.crowd->getAgent(e.crowdIndex);
        impl.Unjam(e, *ag, dt);
        impl.PutObject(e, *ag, dt);
    }
}

// --- Agents --------------------------------------------------------------------------------------

void NavMeshSystem::AddAgent(NavMeshAgent& agent) {
    Impl& impl = *m_impl;
    if (agent.m_entry) return;
    auto owned = std::make_unique<NavAgentEntry>();
    NavAgentEntry& e = *owned;
    e.agent = &agent;
    e.serial = ++impl.nextSerial;
    e.index = impl.agents.size();
    agent.m_entry = &e;
    impl.agents.push_back(std::move(owned));
    impl.Place(e, true);
}

void NavMeshSystem::RemoveAgent(NavMeshAgent& agent) {
    Impl& impl = *m_impl;
    NavAgentEntry* e = agent.m_entry;
    if (!e) return;
    impl.LeaveCrowd(*e);
    agent.m_entry = nullptr;
    const size_t index = e->index;
    if (index + 1 < impl.agents.size()) {
        impl.agents[index] = std::move(impl.agents.back());
        impl.agents[index]->index = index;
    }
    impl.agents.pop_back();
}

bool NavMeshSystem::SetDestination(NavMeshAgent& agent, const Vec3& target) {
    Impl& impl = *m_impl;
    NavAgentEntry* e = agent.m_entry;
    if (!e) {
        Log::Line("SetDestination on '", agent.gameObject().path(),
                  "': the agent is disabled or its object inactive");
        return false;
    }
    impl.FollowObject(*e);
    if (e->crowdIndex < 0 && !impl.Place(*e, false)) {
        Log::Line("SetDestination on '", agent.gameObject().path(),
                  "': the agent is not on a navigation mesh");
        return false;
    }
    return impl.PlanPath(*e, target, true);
}

void NavMeshSystem::ResetPath(NavMeshAgent& agent) {
    Impl& impl = *m_impl;
    NavAgentEntry* e = agent.m_entry;
    if (!e) return;
    e->hasTarget = false;
    if (e->crowdIndex >= 0) impl.crowd->resetMoveTarget(e->crowdIndex);
    ++impl.revision;
}

bool NavMeshSystem::Warp(NavMeshAgent& agent, const Vec3& position) {
    NavAgentEntry* e = agent.m_entry;
    if (!e) {
        Log::Line("Warp on '", agent.gameObject().path(),
                  "': the agent is disabled or its object inactive");
        return false;
    }
    return m_impl->Warp(*e, position, true);
}

void NavMeshSystem::ApplyStopped(NavMeshAgent& agent) {
    Impl& impl = *m_impl;
    NavAgentEntry* e = agent.m_entry;
    if (!e || e->crowdIndex < 0 || !agent.isStopped()) return;
    dtCrowdAgent* ag = impl.crowd->getEditableAgent(e->crowdIndex);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
}

bool NavMeshSystem::IsOnNavMesh(const NavMeshAgent& agent) const {
    return agent.m_entry && agent.m_entry->crowdIndex >= 0;
}

bool NavMeshSystem::HasPath(const NavMeshAgent& agent) const {
    const NavAgentEntry* e = agent.m_entry;
    const dtCrowdAgent* ag = e ? m_impl->CrowdAgent(*e) : nullptr;
    return ag && e->hasTarget && Walking(ag->targetState);
}

bool NavMeshSystem::PathPending(const NavMeshAgent& agent) const {
    const NavAgentEntry* e = agent.m_entry;
    const dtCrowdAgent* ag = e ? m_impl->CrowdAgent(*e) : nullptr;
    return ag && e->hasTarget && Walking(ag->targetState) &&
           ag->targetState != DT_CROWDAGENT_TARGET_VALID;
}

NavMeshPathStatus NavMeshSystem::PathStatus(const NavMeshAgent& agent) const {
    if (!HasPath(agent)) return NavMeshPathStatus::None;
    return m_impl->CrowdAgent(*agent.m_entry)->partial ? NavMeshPathStatus::Partial
                                                       : NavMeshPathStatus::Complete;
}

float NavMeshSystem::RemainingDistance(const NavMeshAgent& agent) const {
    return agent.m_entry ? m_impl->Remaining(*agent.m_entry) : 0.0f;
}

Vec3 NavMeshSystem::Velocity(const NavMeshAgent& agent) const {
    const NavAgentEntry* e = agent.m_entry;
    const dtCrowdAgent* ag = e ? m_impl->CrowdAgent(*e) : nullptr;
    return ag && !agent.isStopped() ? ToVec(ag->vel) : Vec3(0.0f);
}

}  // namespace engine
