// Navigation costs: building a 40 × 40 stage's mesh and one crowd update with many walking
// agents on it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSystem.h"

namespace {

using namespace engine;

// A 40 × 40 floor with 16 crates (2 × 2) on a grid and four long walls, like a large stage.
NavMeshGeometry Stage40x40() {
    NavMeshGeometry g;
    g.floors.push_back({{0.0f, -0.5f, 0.0f}, Identity(), {20.0f, 0.5f, 20.0f}});
    for (int i = 0; i < 16; ++i) {
        const float x = -15.0f + float(i % 4) * 10.0f, z = -15.0f + float(i / 4) * 10.0f;
        g.obstacles.push_back({{x, 1.0f, z}, QuatFromEuler({0, 30.0f * float(i), 0}), {1, 1, 1}});
    }
    g.obstacles.push_back({{-10.0f, 1.0f, 0.0f}, Identity(), {0.5f, 1.0f, 6.0f}});
    g.obstacles.push_back({{10.0f, 1.0f, 0.0f}, Identity(), {0.5f, 1.0f, 6.0f}});
    g.obstacles.push_back({{0.0f, 1.0f, -10.0f}, Identity(), {6.0f, 1.0f, 0.5f}});
    g.obstacles.push_back({{0.0f, 1.0f, 10.0f}, Identity(), {6.0f, 1.0f, 0.5f}});
    return g;
}

void BM_NavMeshBuild40x40(benchmark::State& state) {
    const NavMeshGeometry g = Stage40x40();
    const NavMeshBuildSettings settings;
    int polygons = 0;
    for (auto _ : state) {
        auto data = NavMeshData::BuildUncached(g, settings, "bench");
        polygons = data ? data->polygonCount() : -1;
        benchmark::DoNotOptimize(data);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavMeshBuild40x40)->Unit(benchmark::kMillisecond);

Vec3 RandomSpot(std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-19.0f, 19.0f);
    return {d(rng), 0.0f, d(rng)};
}

// One crowd update (the system's AfterUpdate at 60 frames per second) with that many agents
// walking to random destinations; arrived agents get a new one outside the timing.
void BM_CrowdUpdate(benchmark::State& state) {
    Runtime rt;
    NavMeshSystem& nav = NavMeshSystem::Current();
    nav.Add(NavMeshData::Build(Stage40x40(), {}, "bench"));
    std::mt19937 rng(7);
    std::vector<NavMeshAgent*> agents;
    while (agents.size() < size_t(state.range(0))) {
        Vec3 spot;
        if (!nav.SamplePosition(RandomSpot(rng), 0.2f, spot)) continue;
        GameObject& o = GameObject::Create("Agent");
        o.transform().SetPosition(spot);
        agents.push_back(&o.AddComponent<NavMeshAgent>());
        agents.back()->SetSpeed(2.0f);
        while (!agents.back()->SetDestination(RandomSpot(rng))) {
        }
    }
    TimeState time;
    time.deltaTime = time.unscaledDeltaTime = 1.0f / 60.0f;
    int64_t frame = 0;
    for (auto _ : state) {
        nav.AfterUpdate(time);
        if (++frame % 120 == 0) {
            state.PauseTiming();
            for (NavMeshAgent* a : agents)
                if (a->remainingDistance() < 0.5f) a->SetDestination(RandomSpot(rng));
            state.ResumeTiming();
        }
    }
    state.counters["agents"] = double(nav.agentCount());
}
BENCHMARK(BM_CrowdUpdate)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
