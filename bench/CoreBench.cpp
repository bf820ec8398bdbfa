// Object model costs: building and tearing down templates.
#include <benchmark/benchmark.h>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

// A 50-object tree: a root with 7 branches of 7 leaves each (1 + 7 + 42).
engine::Json FiftyObjectTree() {
    using engine::Json;
    Json root = {{"name", "Root"}, {"children", Json::array()}};
    for (int b = 0; b < 7; ++b) {
        Json branch = {{"name", "Branch" + std::to_string(b)},
                       {"position", {b, 0, 0}},
                       {"children", Json::array()}};
        for (int l = 0; l < 6; ++l)
            branch["children"].push_back({{"name", "Leaf" + std::to_string(l)},
                                          {"position", {0, l, 0}},
                                          {"rotation", {0, 30 * l, 0}}});
        root["children"].push_back(branch);
    }
    return root;
}

void BM_InstantiateTemplate50(benchmark::State& state) {
    engine::Runtime rt;
    engine::LoadContext ctx;
    ctx.file = "bench";
    auto tmpl = engine::Template::FromJson(FiftyObjectTree(), ctx);
    for (auto _ : state) {
        engine::GameObject* root = engine::Instantiate(*tmpl);
        engine::Destroy(root);
        rt.RunFrame(1.0f / 60.0f);  // the destruction happens at the end of the frame
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_InstantiateTemplate50);

}  // namespace
