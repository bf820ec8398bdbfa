#pragma once
// What every test of the game's own code starts from: the host's component types, the bundled
// assets with an empty cache, fresh input and platform record, and a quiet log whose tail the
// test reads. Declare one as the first member of a fixture (before the Runtime).
#include "app/host/Host.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformRecord.h"

namespace tiptoe::test {

struct GameTestEnvironment {
    GameTestEnvironment() {
        engine::Log::SetEchoToStderr(false);
        engine::Log::ClearTail();
        engine::Input::Reset();
        engine::PlatformRecord::Clear();
        tiptoe::RegisterAllTypes();
        engine::AssetStore::SetRoot(TIPTOE_TEST_ASSET_DIR);
        engine::AssetStore::ClearCache();
    }
    ~GameTestEnvironment() {
        engine::AssetStore::SetRoot(TIPTOE_TEST_ASSET_DIR);
        engine::AssetStore::ClearCache();
        engine::Log::SetEchoToStderr(true);
    }
    GameTestEnvironment(const GameTestEnvironment&) = delete;
    GameTestEnvironment& operator=(const GameTestEnvironment&) = delete;
};

}  // namespace tiptoe::test
