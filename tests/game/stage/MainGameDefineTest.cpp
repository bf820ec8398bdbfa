// The tuning asset: the shipped numbers keep the economy's rules, the asset is loaded once, and a
// malformed one costs one line and no instance.
#include "game/stage/MainGameDefine.h"

#include <gtest/gtest.h>

#include "game/stage/StageAssetFixture.h"

namespace {

using MainGameDefineTest = game::test::StageAssetFixture;

// Loads the tuning through MainGameDefine::instance, first from the bundled assets and then from
// files a test writes itself, and checks values, caching and failures. The instance is shared: it
// stays the same while the asset store or a caller holds it. The log's line count shows whether a
// load complained.
TEST_F(MainGameDefineTest, ShippedTuningKeepsTheRulesOfThePointsEconomy) {
    UseBundledAssets();
    const auto define = MainGameDefine::instance();
    // Stops the test before the null pointer is used; the log line is read only when this fails.
    ASSERT_TRUE(define) << engine::Log::Tail().back();
    EXPECT_EQ(define->playerHp(), 11);
    EXPECT_EQ(define->damage(), 10);
    EXPECT_GT(define->playerHp(), define->damage()) << "a fresh character survives one catch";

    const auto& thresholds = define->clothThreshold();
    EXPECT_LE(define->playerHp(), thresholds[0]) << "every attempt starts in the first costume";
    for (size_t i = 1; i < thresholds.size(); ++i)
        EXPECT_LT(thresholds[i - 1], thresholds[i]) << "thresholds ascend at " << i;
    // The kinds must be worth strictly more from one to the next, and three coins on top of the
    // starting points must pass the first threshold, not just reach it, because equal points stay
    // on the lower level.
    const auto& points = define->itemPoint();
    EXPECT_GT(points[0], 0);
    EXPECT_LT(points[0], points[1]);
    EXPECT_LT(points[1], points[2]);
    // The costume climbs within a stage: the first coins already lift it a level.
    EXPECT_GT(define->playerHp() + 3 * points[size_t(MainGameDefine::ItemType::Coin)],
              thresholds[size_t(MainGameDefine::Cloath::LV1)]);
    EXPECT_EQ(log.Lines(), 0u);
}

TEST_F(MainGameDefineTest, InstanceIsLoadedOnceUntilTheAssetStoreLetsItGo) {
    WriteAsset(
        "MainGame/MainGameDefine",
        R"({"m_playerHp": 20, "m_clothThreshold": [1, 2, 3, 4, 5], "m_itemPoint": [1, 2, 3]})");
    auto first = MainGameDefine::instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->playerHp(), 20);
    EXPECT_EQ(first->damage(), 10) << "an absent field keeps its default";
    EXPECT_FLOAT_EQ(first->invincibleTime(), 2.0f);

    // The file now says 30, but the cached instance is returned without reading it again.
    WriteAsset("MainGame/MainGameDefine", R"({"m_playerHp": 30})");
    EXPECT_EQ(MainGameDefine::instance(), first) << "no second load while it is cached";

    // This drops only the store's hold. `first` still keeps the instance alive, so the new file is
    // read only after the reset below.
    engine::AssetStore::ClearCache();
    EXPECT_EQ(MainGameDefine::instance(), first) << "alive while a caller still holds it";
    first.reset();
    const auto reloaded = MainGameDefine::instance();
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->playerHp(), 30);
}

TEST_F(MainGameDefineTest, MalformedTuningGivesOneLineAndNoInstance) {
    // Four thresholds instead of five make the whole asset invalid, so there is no instance with
    // defaults filled in.
    WriteAsset("MainGame/MainGameDefine", R"({"m_clothThreshold": [15, 30, 50, 75]})");
    EXPECT_FALSE(MainGameDefine::instance());
    EXPECT_FALSE(MainGameDefine::instance());
    ASSERT_EQ(log.Lines(), 1u) << "the failure is remembered, not reported again";
    EXPECT_EQ(engine::Log::Count("assets/MainGame/MainGameDefine.json: /m_clothThreshold: "), 1u);
}

TEST_F(MainGameDefineTest, MissingTuningGivesOneLineAndNoInstance) {
    EXPECT_FALSE(MainGameDefine::instance());
    // Two lookups above, one line: a missing file is remembered as a failure just like a malformed
    // one.
    EXPECT_EQ(log.Lines(), 1u);
    EXPECT_EQ(engine::Log::Count("assets/MainGame/MainGameDefine.json"), 1u);
}

}  // namespace
