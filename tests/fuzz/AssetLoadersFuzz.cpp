// libFuzzer target for the asset loaders. Each input is one asset file, written under a
// scratch asset root and loaded through the same path the game uses: as a scene description,
// as a template (instantiated, then torn down with the scene), as an animator controller, as a
// navigation mesh (built with Recast) and as each definition asset. The root also holds a copy
// of the bundled assets, so that inputs may name real templates, clips and sprites.
//
// A failed load must be one log line and nothing else: any crash, leak or sanitizer report is
// a fault. Build and run: see README.md beside this file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/host/Host.h"
#include "common/ads/LumoCommonDefine.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshData.h"
#include "game/stage/MainGameDefine.h"
#include "game/stage/MainGameStageDefine.h"

namespace {

namespace fs = std::filesystem;

// The resource path every input is written to; "Scenes/" makes it loadable as a scene too.
constexpr const char* kScene = "Fuzz";
constexpr const char* kPath = "Scenes/Fuzz";

struct Harness {
    fs::path root;
    engine::Runtime* runtime = nullptr;

    Harness() {
        root = fs::temp_directory_path() / ("tiptoe-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::copy(TIPTOE_ASSET_DIR, root, fs::copy_options::recursive);
        engine::AssetStore::SetRoot(root);
        engine::Log::SetEchoToStderr(false);
        tiptoe::RegisterAllTypes();
        runtime = new engine::Runtime();  // lives as long as the process
    }
    ~Harness() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void Write(const uint8_t* data, size_t size) {
        std::FILE* f = std::fopen(engine::AssetStore::FileFor(kPath).c_str(), "wb");
        if (!f) std::abort();
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
};

Harness& TheHarness() {
    static Harness harness;
    return harness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = TheHarness();
    h.Write(data, size);
    engine::AssetStore::ClearCache();
    engine::NavMeshData::ClearCache();
    engine::Log::ClearTail();

    engine::Runtime& rt = *h.runtime;
    rt.LoadSceneNow(kScene);
    engine::Instantiate(kPath);
    rt.LoadSceneNow("Empty");  // destroys whatever was built, with its OnDisable and OnDestroy

    (void)engine::AssetStore::Load<engine::AnimatorController>(kPath);
    (void)engine::AssetStore::Load<engine::NavMeshData>(kPath);
    (void)engine::AssetStore::Load<MainGameDefine>(kPath);
    (void)engine::AssetStore::Load<MainGameStageDefine>(kPath);
    (void)engine::AssetStore::Load<LumoCommonDefine>(kPath);
    return 0;
}
