// The play loop's engine cost: N patrolling guards with vision boxes, one player sliding round
// a circle through three obstacles, on a 40 × 40 walled floor. One iteration is one whole
// frame through Runtime::RunFrame. docs/performance.md describes the workload and the figures.
//
// Counters:
//   frame_ms_median / frame_cpu_ms_median   wall-clock and thread-CPU median of the timed frames
//   nav_ms / physics_ms / updates_ms        mean split of a timed frame: the crowd (AfterUpdate),
//                                           the fixed steps (shapes, pairs, trigger events) and
//                                           the rest (Start, Update with the player's sweeps)
//   mesh_build_ms, mesh_build_cpu_ms        cold navigation-mesh build, median of 5 (wall, CPU)
//   scene_build_ms                          the whole scene set-up, one cold mesh build included
//   arrivals, enters, exits, giveUps        behaviour over kRunSeconds of game time, so that a
//                                           change that breaks the walking or the triggers shows
//
// Label: "paths XXXXXXXXXXXXXXXX", a checksum of the bits of every guard's final position and
// rotation. A change meant to make the frame cheaper without changing what the guards do must
// leave it as it was; the counters above miss a guard that walks a hair differently.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmupFrames = 120;
constexpr int kTimedFrames = 600;
constexpr float kRunSeconds = 200.0f;  // behaviour counters cover this much game time
constexpr float kLegTimeout = 30.0f;   // s; a leg not walked by then is given up
constexpr float kArrived = 0.1f;       // m in the xz plane
constexpr uint32_t kSeed = 20261224;
constexpr int kMeshBuilds = 5;
constexpr int32_t kPlayerLayer = 8;  // the vision boxes watch this layer only
constexpr int32_t kZoneLayer = 9;

using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Counts {
    int64_t arrivals = 0;
    int64_t giveUps = 0;
    int64_t enters = 0;
    int64_t exits = 0;
};

// Time stamps around the physics and navigation hooks: the first and last subsystems of each.
struct Phases {
    Clock::time_point fixedStart, navStart;
    Clock::duration physics{}, nav{};
};
Phases* g_phases = nullptr;

class PhaseOpen final : public Subsystem {
public:
    int order() const override { return INT_MIN; }
    void FixedStep(float) override { g_phases->fixedStart = Clock::now(); }
    void AfterUpdate(const TimeState&) override { g_phases->navStart = Clock::now(); }
};
class PhaseClose final : public Subsystem {
public:
    int order() const override { return INT_MAX; }
    void FixedStep(float) override { g_phases->physics += Clock::now() - g_phases->fixedStart; }
    void AfterUpdate(const TimeState&) override {
        g_phases->nav += Clock::now() - g_phases->navStart;
    }
};

// Walks a cycle of patrol points, taking the next one on arrival or after kLegTimeout.
class Patrol final : public Behaviour {
    ENGINE_COMPONENT(Patrol)

public:
    std::vector<Vec3> points;
    Counts* counts = nullptr;

protected:
    void Start() override {
        m_agent = gameObject().GetComponent<NavMeshAgent>();
        Next();
    }
    void Update() override {
        const Vec3 p = transform().position(), target = points[m_next];
        m_legTime += Time::deltaTime();
        if (glm::length(Vec2(p.x - target.x, p.z - target.z)) <= kArrived) {
            ++counts->arrivals;
            Next();
        } else if (m_legTime >= kLegTimeout) {
            ++counts->giveUps;
            Next();
        }
    }

private:
    void Next() {
        m_next = (m_next + 1) % points.size();
        m_legTime = 0.0f;
        m_agent->SetDestination(points[m_next]);
    }

    NavMeshAgent* m_agent = nullptr;
    size_t m_next = 0;
    float m_legTime = 0.0f;
};

// A guard's vision box: counts the player coming and going.
class Watch final : public Behaviour {
    ENGINE_COMPONENT(Watch)

public:
    Counts* counts = nullptr;

protected:
    void OnTriggerEnter(Collider&) override { ++counts->enters; }
    void OnTriggerExit(Collider&) override { ++counts->exits; }
};

// Goes round a circle of kRadius about the origin at kSpeed, through whatever is in the way.
class Circler final : public Behaviour {
    ENGINE_COMPONENT(Circler)

public:
    static constexpr float kRadius = 12.0f;
    static constexpr float kSpeed = 5.0f;
    float angle = 1.5707964f;  // rad; starts at (0, 12), clear of the obstacles

protected:
    void Start() override { m_controller = gameObject().GetComponent<CharacterController>(); }
    void Update() override {
        angle += kSpeed / kRadius * Time::deltaTime();
        const Vec3 p = transform().position();
        const Vec3 target{kRadius * std::cos(angle), p.y, kRadius * std::sin(angle)};
        m_controller->Move(target - p);
    }

private:
    CharacterController* m_controller = nullptr;
};

BoxCollider& SolidBox(const char* name, Transform& parent, const Vec3& center, const Vec3& size) {
    GameObject& o = GameObject::Create(name, &parent);
    o.transform().SetPosition(center);
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    return box;
}

Vec3 RandomFloorPoint(std::mt19937& rng, const NavMeshSystem& nav) {
    std::uniform_real_distribution<float> d(-19.0f, 19.0f);
    for (;;) {
        Vec3 hit;
        if (nav.SamplePosition({d(rng), 0.0f, d(rng)}, 0.2f, hit)) return hit;
    }
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Scenario {
    Counts counts;
    double meshBuildMs = 0.0;
    double meshBuildCpuMs = 0.0;
    double timingBuildsMs = 0.0;  ///< the builds made only to time them
    NavMeshSurface* surface = nullptr;
    std::vector<const Transform*> guards;
};

// FNV-1a over the bits of each guard's position and rotation, in creation order.
std::string PathsChecksum(const std::vector<const Transform*>& guards) {
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
    };
    for (const Transform* t : guards) {
        const Vec3 p = t->position();
        const Quat q = t->rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
    }
    char text[32];
    std::snprintf(text, sizeof text, "paths %016" PRIx64, hash);
    return text;
}

// The stage, its mesh, N guards and the player, as docs/performance.md lists them.
void BuildScenario(Scenario& s, int guards) {
    GameObject& stage = GameObject::Create("Stage");
    stage.SetActive(false);
    GameObject& floor = GameObject::Create("Floor", &stage.transform());
    SolidBox("Tile", floor.transform(), {0, -0.5f, 0}, {40, 1, 40});
    GameObject& walls = GameObject::Create("Walls", &stage.transform());
    SolidBox("North", walls.transform(), {0, 1, 20}, {41, 2, 1});
    SolidBox("South", walls.transform(), {0, 1, -20}, {41, 2, 1});
    SolidBox("East", walls.transform(), {20, 1, 0}, {1, 2, 41});
    SolidBox("West", walls.transform(), {-20, 1, 0}, {1, 2, 41});
    const Vec2 blocks[] = {{12, 0}, {-6, 10.4f}, {-6, -10.4f}, {0, 0}, {14, -14}, {-14, 15}};
    for (const Vec2& b : blocks) SolidBox("Block", walls.transform(), {b.x, 1, b.y}, {4, 2, 4});
    auto& surface = stage.AddComponent<NavMeshSurface>();
    surface.SetFloorRoot(&floor);
    surface.SetAddOnEnable(false);
    surface.settings().agentRadius = 0.4f;
    surface.settings().cellSize = 0.2f;
    stage.SetActive(true);
    // Cold builds (nothing from the cache); the median of a few, as one build is too short to
    // time alone on a busy machine.
    const NavMeshGeometry geometry = surface.CollectGeometry();
    std::vector<double> builds, cpu;
    for (int i = 0; i < kMeshBuilds; ++i) {
        const double c0 = ThreadCpuSeconds();
        const auto t0 = Clock::now();
        auto data = NavMeshData::BuildUncached(geometry, surface.settings(), "patrol stage");
        builds.push_back(Ms(Clock::now() - t0));
        cpu.push_back((ThreadCpuSeconds() - c0) * 1e3);
        benchmark::DoNotOptimize(data);
    }
    s.meshBuildMs = Median(builds);
    s.meshBuildCpuMs = Median(cpu);
    for (double ms : builds) s.timingBuildsMs += ms;
    NavMeshData::ClearCache();
    surface.AddData();
    s.surface = &surface;

    NavMeshSystem& nav = NavMeshSystem::Current();
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> legs(2, 4);
    for (int i = 0; i < guards; ++i) {
        std::vector<Vec3> points;
        for (int n = legs(rng); n > 0; --n) points.push_back(RandomFloorPoint(rng, nav));
        GameObject& guard = GameObject::Create("Guard");
        s.guards.push_back(&guard.transform());
        guard.transform().SetPosition(points.front());
        auto& agent = guard.AddComponent<NavMeshAgent>();
        agent.SetRadius(0.4f);
        agent.SetSpeed(2.0f);
        auto& patrol = guard.AddComponent<Patrol>();
        patrol.points = std::move(points);
        patrol.counts = &s.counts;
        GameObject& zone = GameObject::Create("Vision", &guard.transform());
        zone.transform().SetLocalPosition({0, 0.5f, 2.0f});
        auto& box = zone.AddComponent<BoxCollider>();
        box.SetSize({2, 1, 4});
        box.SetIsTrigger(true);
        box.SetLayer(kZoneLayer);
        box.SetCollisionMask(LayerBit(kPlayerLayer));
        zone.AddComponent<Watch>().counts = &s.counts;
    }

    GameObject& player = GameObject::Create("Player");
    player.SetTag("Player");
    player.transform().SetPosition({0, 0.95f, Circler::kRadius});
    auto& cc = player.AddComponent<CharacterController>();
    cc.SetRadius(0.4f);
    cc.SetHeight(1.8f);
    cc.SetLayer(kPlayerLayer);
    player.AddComponent<Circler>();
}

void BM_PatrolScenario(benchmark::State& state) {
    const int guards = int(state.range(0));
    Runtime rt;
    Phases phases;
    g_phases = &phases;
    rt.Get<PhaseOpen>();
    rt.Get<PhaseClose>();
    Scenario s;
    const auto b0 = Clock::now();
    BuildScenario(s, guards);
    const double sceneMs = Ms(Clock::now() - b0) - s.timingBuildsMs;

    for (int i = 0; i < kWarmupFrames; ++i) rt.RunFrame(kFrame);
    std::vector<double> wall, cpu;
    wall.reserve(kTimedFrames);
    cpu.reserve(kTimedFrames);
    phases = {};
    Clock::duration total{};
    for (auto _ : state) {
        const double c0 = ThreadCpuSeconds();
        const auto t0 = Clock::now();
        rt.RunFrame(kFrame);
        const auto d = Clock::now() - t0;
        cpu.push_back((ThreadCpuSeconds() - c0) * 1e3);
        wall.push_back(Ms(d));
        total += d;
    }
    const double frames = double(wall.size());
    const double physicsMs = Ms(phases.physics) / frames, navMs = Ms(phases.nav) / frames;
    // The rest of game time, untimed, for the behaviour counters.
    const int runFrames = int(std::lround(kRunSeconds / kFrame));
    for (int i = kWarmupFrames + int(frames); i < runFrames; ++i) rt.RunFrame(kFrame);
    g_phases = nullptr;

    state.counters["frame_ms_median"] = Median(wall);
    state.counters["frame_cpu_ms_median"] = Median(cpu);
    state.counters["nav_ms"] = navMs;
    state.counters["physics_ms"] = physicsMs;
    state.counters["updates_ms"] = Ms(total) / frames - navMs - physicsMs;
    state.counters["mesh_build_ms"] = s.meshBuildMs;
    state.counters["mesh_build_cpu_ms"] = s.meshBuildCpuMs;
    state.counters["scene_build_ms"] = sceneMs;
    state.counters["arrivals"] = double(s.counts.arrivals);
    state.counters["giveUps"] = double(s.counts.giveUps);
    state.counters["enters"] = double(s.counts.enters);
    state.counters["exits"] = double(s.counts.exits);
    state.SetLabel(PathsChecksum(s.guards));
}
BENCHMARK(BM_PatrolScenario)
    ->Arg(8)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
