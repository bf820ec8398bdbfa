// The stage number as the splash loads it.
#include "app/WorkLumo10.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/settings/SaveKeys.h"
#include "engine/platform/KeyValueStore.h"

namespace {

// Each case starts by dropping the current store, so a number saved by one case cannot reach the
// next. The first-start case writes nothing and must then read 0.
TEST(WorkLumo10, LoadsTheStoredStageNumberOrZeroOnFirstStart) {
    struct Case {
        const char* what;
        bool stored;
        int32_t value;
        int32_t expected;
    };
    const Case cases[] = {
        {"first start", false, 0, 0},
        {"seven stages cleared", true, 7, 7},
        {"largest number", true, std::numeric_limits<int32_t>::max(),
         std::numeric_limits<int32_t>::max()},
        {"a damaged save is taken as it is", true, -4, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::KeyValueStore::SetCurrent(nullptr);
        // The key is spelled out here instead of taken from SaveKeys, which ties the test to the
        // name existing saves use.
        if (c.stored) engine::KeyValueStore::Current().SetInt("StageNo", c.value);
        // 99 is no case's expected value, so a load that leaves the number untouched fails every
        // case.
        WorkLumo10::SetStageNo(99);
        WorkLumo10::LoadSaveData();
        EXPECT_EQ(WorkLumo10::stageNo(), c.expected);
    }
    // Store and stage number are static state that outlives the test.
    engine::KeyValueStore::SetCurrent(nullptr);
    WorkLumo10::SetStageNo(0);
}

TEST(WorkLumo10, AStageNumberHeldAsTextReadsAsFirstStart) {
    engine::KeyValueStore::SetCurrent(nullptr);
    engine::KeyValueStore::Current().SetString(SaveKeys::kStageNo, "7");
    WorkLumo10::LoadSaveData();
    EXPECT_EQ(WorkLumo10::stageNo(), 0);
    engine::KeyValueStore::SetCurrent(nullptr);
}

}  // namespace
