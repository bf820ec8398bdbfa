// Every effect the game plays is a bundled clip (made by tiptoe-sounds), and each treasure kind
// has its own pickup chime.
#include "game/sound/MainGameSound.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

TEST(MainGameSoundTest, EveryEffectIsBundledAndEveryTreasureKindSoundsDifferent) {
    engine::AssetStore::SetRoot(TIPTOE_TEST_ASSET_DIR);
    // Emptied first, so that the count at the end covers only lines logged by this test.
    engine::Log::ClearTail();
    using Type = MainGameDefine::ItemType;
    std::set<std::string> treasures;
    // Max is the number of kinds, not a kind. The set drops duplicates, so two kinds sharing a
    // clip would leave it smaller than Max.
    for (int t = 0; t < static_cast<int>(Type::Max); ++t)
        treasures.insert(std::string(MainGameSound::TreasureClip(static_cast<Type>(t))));
    EXPECT_EQ(treasures.size(), static_cast<size_t>(Type::Max));
    // A value outside the kinds falls back to the coin's chime.
    EXPECT_EQ(MainGameSound::TreasureClip(Type::Max), MainGameSound::TreasureClip(Type::Coin));

    std::set<std::string> all = treasures;
    for (std::string_view clip : {MainGameSound::kSighting, MainGameSound::kCatch,
                                  MainGameSound::kClear, MainGameSound::kFailure})
        all.insert(std::string(clip));
    for (const std::string& clip : all)
        EXPECT_EQ(engine::Audio::FileFor(clip).extension(), ".wav") << clip;
    EXPECT_EQ(engine::Log::Tail().size(), 0u);
}
