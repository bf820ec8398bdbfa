// The game's guards at scale: N guards from the real guard template (agent, animator, two zones,
// exclamation mark) walking Move cycles over random points of the same walled 40 × 40 floor as
// BM_PatrolScenario, and the real player template walking the scenario's circle. One iteration is
// one frame through Runtime::RunFrame, headless (no drawing). Compare with BM_PatrolScenario of
// the same N: the difference is what the game's guard logic adds to the engine's work.
//
// The player walks but is not in play, so the guards patrol for the whole run instead of
// catching it and leaving the stage; the zones' trigger pairs are still made and filtered.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/WorkMainGame.h"
#include "app/host/Host.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "game/guards/MainGameEnemy.h"
#include "game/player/MainGamePlayer.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint32_t kSeed = 20261224;
constexpr float kCircleRadius = 12.0f;

void SolidBox(Transform& parent, const Vec3& center, const Vec3& size) {
    GameObject& o = GameObject::Create("Box", &parent);
    o.transform().SetPosition(center);
    o.AddComponent<BoxCollider>().SetSize(size);
}

void BuildArena() {
    GameObject& stage = GameObject::Create("Arena");
    stage.SetActive(false);
    GameObject& floor = GameObject::Create("Floor", &stage.transform());
    SolidBox(floor.transform(), {0, -0.5f, 0}, {40, 1, 40});
    GameObject& walls = GameObject::Create("Walls", &stage.transform());
    SolidBox(walls.transform(), {0, 1, 20}, {41, 2, 1});
    SolidBox(walls.transform(), {0, 1, -20}, {41, 2, 1});
    SolidBox(walls.transform(), {20, 1, 0}, {1, 2, 41});
    SolidBox(walls.transform(), {-20, 1, 0}, {1, 2, 41});
    const Vec2 blocks[] = {{12, 0}, {-6, 10.4f}, {-6, -10.4f}, {0, 0}, {14, -14}, {-14, 15}};
    for (const Vec2& b : blocks) SolidBox(walls.transform(), {b.x, 1, b.y}, {4, 2, 4});
    auto& surface = stage.AddComponent<NavMeshSurface>();
    surface.SetFloorRoot(&floor);
    surface.settings().agentRadius = 0.4f;
    surface.settings().cellSize = 0.2f;
    stage.SetActive(true);
}

Vec3 RandomFloorPoint(std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-19.0f, 19.0f);
    for (;;) {
        Vec3 hit;
        if (NavMeshSystem::Current().SamplePosition({d(rng), 0.0f, d(rng)}, 0.2f, hit)) return hit;
    }
}

void BM_PlayFrameGuards(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    static const bool registered = [] {
        tiptoe::RegisterAllTypes();
        return true;
    }();
    (void)registered;
    Runtime rt;
    BuildArena();
    rt.RunFrame(kFrame);

    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> legs(2, 4);
    for (int i = 0, n = int(state.range(0)); i < n; ++i) {
        std::vector<MainGameEnemy::MovementPatternInfo> cycle;
        Vec3 start{};
        for (int k = legs(rng); k > 0; --k) {
            GameObject& point = GameObject::Create("PatrolPoint");
            point.transform().SetPosition(RandomFloorPoint(rng));
            if (cycle.empty()) start = point.transform().position();
            cycle.push_back({MainGameEnemy::MovementPattern::Move, &point, 2.0f, -1.0f});
        }
        GameObject* guard = Instantiate("Templates/MainGame/Enemy");
        if (!guard) {
            state.SkipWithError("the guard template does not load");
            return;
        }
        guard->transform().SetPosition(start);
        auto* enemy = guard->GetComponent<MainGameEnemy>();
        enemy->Init(std::move(cycle));
        enemy->StartPlay();
    }
    GameObject* made = Instantiate("Templates/MainGame/Player");
    if (!made) {
        state.SkipWithError("the player template does not load");
        return;
    }
    made->transform().SetPosition({0.0f, 0.0f, kCircleRadius});
    auto* player = made->GetComponent<MainGamePlayer>();
    player->Init();

    float angle = 1.5707964f;
    auto frame = [&] {
        angle += 5.0f / kCircleRadius * kFrame;
        player->speed = Vec2(-std::sin(angle), std::cos(angle));  // along the circle, full speed
        rt.RunFrame(kFrame);
    };
    for (int i = 0; i < 120; ++i) frame();
    for (auto _ : state) frame();

    // Guards walking at the end: a change that stops them would look fast.
    std::vector<MainGameEnemy*> guards;
    for (const auto& root : rt.scene().roots()) root->GetComponentsInChildren(guards);
    int walking = 0;
    for (MainGameEnemy* e : guards) walking += e->state() == MainGameEnemy::State::Patrol;
    state.counters["walking"] = walking;
    WorkMainGame::Init();
    Log::SetEchoToStderr(true);
}
BENCHMARK(BM_PlayFrameGuards)->Arg(8)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
