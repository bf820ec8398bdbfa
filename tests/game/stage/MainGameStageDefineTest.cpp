// The stage catalogue: which row a stage number plays, and what an empty or missing catalogue
// or a damaged stage number does.
#include "game/stage/MainGameStageDefine.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/WorkLumo10.h"
#include "game/stage/StageAssetFixture.h"

namespace {

// Checks which catalogue row a stage number plays and how much is logged on the way. Each test
// puts a catalogue into the scratch asset folder or leaves it out, then Played stores the number
// in WorkLumo10 and reads back the debugName of the row that GetStageInfo picks. Number, loaded
// assets and log tail are shared static state, so a second catalogue or log count within one test
// needs them cleared first.
class MainGameStageDefineTest : public game::test::StageAssetFixture {
protected:
    ~MainGameStageDefineTest() override { WorkLumo10::SetStageNo(0); }

    /// A catalogue of `rows` rows named "row0", "row1"… with templates "Stages/Row0"….
    void WriteCatalogue(int rows) {
        std::string json = R"({"m_stageInfos": [)";
        // The comma goes before every row but the first, which keeps the JSON valid; zero rows
        // would give an empty list.
        for (int i = 0; i < rows; ++i)
            json += (i ? "," : "") + std::string(R"({"debugName": "row)") + std::to_string(i) +
                    R"(", "m_stageObject": "Stages/Row)" + std::to_string(i) + R"("})";
        WriteAsset("MainGame/MainGameStageDefine", json + "]}");
    }

    static std::string Played(int32_t stageNo) {
        WorkLumo10::SetStageNo(stageNo);
        const MainGameStageDefine::StageInfo* row = MainGameStageDefine::GetStageInfo();
        return row ? row->debugName : "none";
    }
};

TEST_F(MainGameStageDefineTest, StageNumberPlaysItsRowAndWrapsAfterTheLast) {
    struct Case {
        int rows;
        int32_t stageNo;
        const char* played;
    };
    // The row is the number modulo the row count: 7 of 5 rows is row 2, and 2147483647 ends in 7,
    // so it also leaves 2.
    const Case cases[] = {
        {5, 0, "row0"},
        {5, 4, "row4"},
        {5, 5, "row0"},
        {5, 7, "row2"},
        {5, std::numeric_limits<int32_t>::max(), "row2"},
        {1, 0, "row0"},
        {1, 1, "row0"},
        {1, 1000, "row0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows, stage number " << c.stageNo);
        // Without this the catalogue cached for the previous case could still be the one that
        // answers.
        engine::AssetStore::ClearCache();
        WriteCatalogue(c.rows);
        EXPECT_EQ(Played(c.stageNo), c.played);
    }
    EXPECT_EQ(log.Lines(), 0u);
}

TEST_F(MainGameStageDefineTest, RowCarriesItsStageTemplatePath) {
    WriteCatalogue(3);
    // Past the end of three rows on purpose: 4 wraps to row 1.
    WorkLumo10::SetStageNo(4);
    const MainGameStageDefine::StageInfo* row = MainGameStageDefine::GetStageInfo();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->stageObject().path(), "Stages/Row1");
    EXPECT_EQ(MainGameStageDefine::instance()->stageInfos().size(), 3u);
}

TEST_F(MainGameStageDefineTest, NegativeStageNumberPlaysTheFirstRowWithOneLine) {
    WriteCatalogue(5);
    // In C++ -6 % 5 is -1, so a plain remainder would index before the first row; negatives must
    // give row 0 instead.
    for (const int32_t stageNo : {-1, -6, std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(stageNo);
        engine::Log::ClearTail();
        EXPECT_EQ(Played(stageNo), "row0");
        EXPECT_EQ(log.Lines(), 1u);
        EXPECT_EQ(engine::Log::Count("stage number " + std::to_string(stageNo) + " is negative"),
                  1u);
    }
}

TEST_F(MainGameStageDefineTest, EmptyCatalogueGivesNoRowAndOneLine) {
    WriteAsset("MainGame/MainGameStageDefine", R"({"m_stageInfos": []})");
    EXPECT_EQ(Played(0), "none");
    EXPECT_EQ(log.Lines(), 1u);
    EXPECT_EQ(engine::Log::Count("assets/MainGame/MainGameStageDefine.json: /m_stageInfos: "), 1u);
}

TEST_F(MainGameStageDefineTest, MissingOrMalformedCatalogueGivesNoRowAndOneLineInAll) {
    EXPECT_EQ(Played(0), "none");
    // The second lookup fails as well but adds no line, so the failure is reported once per load
    // and not once per call.
    EXPECT_EQ(Played(1), "none");
    EXPECT_EQ(log.Lines(), 1u);
    EXPECT_EQ(engine::Log::Count("assets/MainGame/MainGameStageDefine.json"), 1u);

    // Forgets the failed load and its line, so the malformed file below is read and counted
    // afresh.
    engine::AssetStore::ClearCache();
    engine::Log::ClearTail();
    // A number where a template path belongs: one bad row costs the whole catalogue.
    WriteAsset("MainGame/MainGameStageDefine",
               R"({"m_stageInfos": [{"debugName": "a", "m_stageObject": 3}]})");
    EXPECT_EQ(Played(0), "none");
    EXPECT_EQ(log.Lines(), 1u);
    EXPECT_EQ(engine::Log::Count("/m_stageInfos/0/m_stageObject: "), 1u);
}

TEST_F(MainGameStageDefineTest, ShippedCatalogueListsStagesWithTemplates) {
    UseBundledAssets();
    const auto catalogue = MainGameStageDefine::instance();
    ASSERT_TRUE(catalogue);
    ASSERT_FALSE(catalogue->stageInfos().empty());
    for (const auto& row : catalogue->stageInfos()) EXPECT_FALSE(row.stageObject().empty());
    EXPECT_EQ(log.Lines(), 0u);
}

}  // namespace
