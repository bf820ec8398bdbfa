// Tween step cost: the play scene's reserved load of 500 tweens and 50 sequences, all running.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

namespace {

// One tween step (TweenService::AfterRoutines) over 400 loose tweens of every transform kind and
// a float accessor, plus 50 sequences of an interval, two joined tweens and a callback. Every
// loop is infinite, so the load stays the same across iterations.
void BM_TweenFrame500(benchmark::State& state) {
    using namespace engine;
    Runtime rt;
    Tween::SetCapacity(500, 50);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 50; ++i) {
        GameObject& root = GameObject::Create("Root");
        root.transform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        objects.push_back(&root);
        objects.push_back(&GameObject::Create("Child", &root.transform()));
    }
    float value = 0.0f;
    long callbacks = 0;
    for (int i = 0; i < 400; ++i) {
        Transform& t = objects[static_cast<size_t>(i) % objects.size()]->transform();
        const float d = 0.4f + 0.01f * static_cast<float>(i % 17);
        TweenHandle h;
        switch (i % 5) {
            case 0:
                h = Tween::Move(t, {1.0f, 2.0f, 3.0f}, d);
                break;
            case 1:
                h = Tween::Rotate(t, {0.0f, 170.0f, 0.0f}, d);
                break;
            case 2:
                h = Tween::LocalRotate(t, {0.0f, 720.0f, 0.0f}, d);
                break;
            case 3:
                h = Tween::LocalMoveY(t, 1.5f, d).SetRelative();
                break;
            default:
                h = Tween::To(
                    *objects[0], [&value] { return value; }, [&value](float v) { value = v; }, 1.0f,
                    d);
                break;
        }
        h.SetLoops(-1, LoopType::Yoyo).SetEase(static_cast<Ease>(i % static_cast<int>(Ease::Max)));
    }
    for (int i = 0; i < 50; ++i) {
        Transform& t = objects[static_cast<size_t>(i) * 2]->transform();
        Tween::Sequence()
            .AppendInterval(0.1f)
            .Append(Tween::ScaleX(t, 1.35f, 0.3f))
            .Join(Tween::ScaleZ(t, 1.7f, 0.3f))
            .AppendCallback([&callbacks] { ++callbacks; })
            .SetLoops(-1, LoopType::Restart);
    }
    TweenService& service = rt.Get<TweenService>();
    TimeState time;
    time.deltaTime = time.unscaledDeltaTime = 1.0f / 60.0f;
    for (auto _ : state) {
        service.AfterRoutines(time);
        benchmark::DoNotOptimize(value);
    }
    state.counters["alive"] = service.aliveCount();
    state.SetItemsProcessed(state.iterations() * 550);
}
BENCHMARK(BM_TweenFrame500);

}  // namespace

// The cost of Destroy for tweens: 500 tweens on 250 objects, then every object destroyed one
// call at a time (each call discards the tweens bound to it at once). Per iteration: build,
// destroy all, flush.
void BM_DestroyTweenedObjects(benchmark::State& state) {
    using namespace engine;
    Runtime rt;
    Tween::SetCapacity(500, 50);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<GameObject*> objects;
        for (int i = 0; i < 250; ++i) {
            GameObject& go = GameObject::Create("Tweened");
            Tween::MoveX(go.transform(), 1.0f, 1.0f);
            Tween::ScaleY(go.transform(), 2.0f, 1.0f);
            objects.push_back(&go);
        }
        state.ResumeTiming();
        for (GameObject* go : objects) Destroy(*go);
        rt.RunFrame(1.0f / 60.0f);
        benchmark::DoNotOptimize(Tween::AliveCount());
    }
    state.SetItemsProcessed(state.iterations() * 250);
}
BENCHMARK(BM_DestroyTweenedObjects)->Unit(benchmark::kMicrosecond);
