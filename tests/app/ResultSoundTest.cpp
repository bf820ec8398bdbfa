// The clear and failure effects on the real "MainGame" scene: each plays once, when its logo
// appears (not at the decision), and only the first decided outcome is heard.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/MainGameFixture.h"
#include "engine/audio/Audio.h"
#include "engine/platform/PlatformRecord.h"
#include "game/sound/MainGameSound.h"
#include "game/stage/MainGameGoal.h"

using namespace flowtest;

namespace {

class ResultSoundTest : public MainGameFixture {
protected:
    void SetUp() override {
        engine::Audio::SetBackend(nullptr);
        engine::Audio::SetMuted(false);
        SetAgreed(true);
        LoadMainGame();
        StartPlay();
        goal = Find("MainGameSequence/ObjectManager")->GetComponentInChildren<MainGameGoal>();
        ASSERT_NE(goal, nullptr);
        engine::PlatformRecord::Clear();
    }
    static int Count(std::string_view clip) {
        int n = 0;
        for (const auto& e : engine::PlatformRecord::All().value("sounds", nlohmann::json::array()))
            n += e["clip"] == clip;
        return n;
    }
    void Clear() { MainGameUpdateManager::s_clearGame(*goal); }
    void FatalCatch() {
        // Two catches, past the first one's protection, take the starting points.
        MainGameUpdateManager::s_foundEnemy();
        RunFor(2.2f);
        MainGameUpdateManager::s_foundEnemy();
    }
    /// After the decision: silent until the logo shows at `logoAt` seconds, then heard once.
    void ExpectHeardWithItsLogo(std::string_view clip, std::string_view other, const char* logo,
                                float logoAt) {
        RunFor(logoAt - 0.03f);
        EXPECT_EQ(Count(clip), 0) << "silent until the logo";
        RunFor(0.06f);
        EXPECT_TRUE(Shown(kResult + "/" + logo));
        EXPECT_EQ(Count(clip), 1);
        RunFor(2.0f);
        EXPECT_EQ(Count(clip), 1) << "once";
        EXPECT_EQ(Count(other), 0);
    }
    MainGameGoal* goal = nullptr;
};

}  // namespace

TEST_F(ResultSoundTest, TheClearIsHeardOnceWithItsLogo) {
    Clear();
    ExpectHeardWithItsLogo(MainGameSound::kClear, MainGameSound::kFailure, "ClearLogo", 0.2f);
}

TEST_F(ResultSoundTest, TheFailureIsHeardOnceWithItsLogo) {
    FatalCatch();
    ExpectHeardWithItsLogo(MainGameSound::kFailure, MainGameSound::kClear, "FailedLogo", 1.0f);
}

TEST_F(ResultSoundTest, AFatalCatchAfterTheClearIsNotHeardAsAFailure) {
    Clear();
    FatalCatch();
    RunFor(2.0f);
    EXPECT_EQ(Count(MainGameSound::kClear), 1);
    EXPECT_EQ(Count(MainGameSound::kFailure), 0);
}
