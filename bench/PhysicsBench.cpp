// Physics frame cost: one fixed step of the collision world with trigger zones and a moving
// character, as the play scene has them (treasures, guard zones, gimmick zones).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace engine;

// Counts what a player's trigger handler would see, so the dispatch is part of the cost.
class TouchCounter : public Behaviour {
    ENGINE_COMPONENT(TouchCounter)

public:
    int64_t touches = 0;

protected:
    void OnTriggerEnter(Collider&) override { ++touches; }
    void OnTriggerStay(Collider&) override { ++touches; }
    void OnTriggerExit(Collider&) override { ++touches; }
};

// 500 zones of 1.5 m on a 2 m grid (25 × 20) and one character sweeping back and forth
// across it at 5 m/s, overlapping one or two zones at a time.
void BM_PhysicsStep500Triggers(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < 500; ++i) {
        GameObject& zone = GameObject::Create("Zone");
        zone.transform().SetPosition({float(i % 25) * 2.0f, 0.0f, float(i / 25) * 2.0f});
        auto& box = zone.AddComponent<BoxCollider>();
        box.SetSize({1.5f, 2.0f, 1.5f});
        box.SetIsTrigger(true);
    }
    GameObject& hero = GameObject::Create("Hero");
    hero.transform().SetPosition({0.0f, 0.0f, 9.0f});
    auto& cc = hero.AddComponent<CharacterController>();
    auto& counter = hero.AddComponent<TouchCounter>();
    PhysicsWorld& world = PhysicsWorld::Current();
    float direction = 1.0f;
    for (auto _ : state) {
        if (hero.transform().position().x > 48.0f) direction = -1.0f;
        if (hero.transform().position().x < 0.0f) direction = 1.0f;
        cc.Move({0.1f * direction, 0.0f, 0.0f});
        world.FixedStep(0.02f);
    }
    benchmark::DoNotOptimize(counter.touches);
    state.counters["touches/step"] =
        benchmark::Counter(double(counter.touches) / double(state.iterations()));
}
BENCHMARK(BM_PhysicsStep500Triggers);

}  // namespace
