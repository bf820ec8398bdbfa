// Per-frame cost of animators and of the camera brain, as animated objects grow.
#include <benchmark/benchmark.h>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"

namespace {

// N objects with the gallery's looping controller (position, rotation, scale and colour
// tracks on a child renderer), one brain and two virtual cameras following the first object.
void BM_AnimatedFrame(benchmark::State& state) {
    engine::Runtime rt;
    const int n = static_cast<int>(state.range(0));
    engine::GameObject* first = nullptr;
    for (int i = 0; i < n; ++i) {
        engine::GameObject& o = engine::GameObject::Create("Animated");
        o.transform().SetPosition({static_cast<float>(i % 10), 0.0f, static_cast<float>(i / 10)});
        engine::GameObject& body = engine::GameObject::Create("Body", &o.transform());
        body.AddComponent<engine::MeshRenderer>();
        engine::Animator& a = o.AddComponent<engine::Animator>();
        a.SetController("Animation/GalleryBob");
        a.SetFloat("Speed", 1.0f + 0.01f * static_cast<float>(i));
        if (!first) first = &body;
    }
    engine::GameObject::Create("Main Camera").AddComponent<engine::CameraBrain>();
    for (int c = 0; c < 2; ++c) {
        engine::VirtualCamera& v =
            engine::GameObject::Create("Camera").AddComponent<engine::VirtualCamera>();
        v.SetFollow(first);
        v.SetLookAt(first);
        v.SetFollowOffset({0.0f, 4.0f + static_cast<float>(c), -6.0f});
    }
    for (auto _ : state) rt.RunFrame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AnimatedFrame)->Arg(10)->Arg(100)->Arg(400);

}  // namespace
