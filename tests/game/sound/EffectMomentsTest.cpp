// The game's effects at their moments, as the headless audio backend records them: a treasure's
// own chime once when it is collected, and a guard's sighting and catch, each once, the catch
// with the report (not at the start of the dash).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/platform/PlatformRecord.h"
#include "game/guards/GuardFixture.h"
#include "game/player/PlayerFixture.h"
#include "game/sound/MainGameSound.h"

namespace {

std::vector<std::string> Clips() {
    std::vector<std::string> clips;
    for (const auto& e : engine::PlatformRecord::All().value("sounds", nlohmann::json::array()))
        clips.push_back(e["clip"]);
    return clips;
}

class TreasureSoundTest : public game::test::PlayerFixture {
protected:
    void SetUp() override {
        engine::Audio::SetBackend(nullptr);
        engine::Audio::SetMuted(false);
        engine::PlatformRecord::Clear();
    }
};

TEST_F(TreasureSoundTest, EachKindChimesItsOwnClipOnceWhenCollected) {
    using Type = MainGameDefine::ItemType;
    MainGamePlayer& player = SpawnPlayer();
    std::vector<std::string> expected;
    float z = 0.0f;
    for (const Type type : {Type::Coin, Type::AcademicHat, Type::Computer}) {
        SpawnTreasure(type, {0, 0, z});
        player.transform().SetPosition({0, 0, z});
        Run(3);  // standing on it for several steps still collects it once
        expected.push_back(std::string(MainGameSound::TreasureClip(type)));
        EXPECT_EQ(Clips(), expected);
        z += 4.0f;
    }
}

class GuardSoundTest : public game::test::GuardFixture {
protected:
    void SetUp() override {
        engine::Audio::SetBackend(nullptr);
        engine::Audio::SetMuted(false);
        engine::PlatformRecord::Clear();
    }
};

TEST_F(GuardSoundTest, SightingOnceThenTheCatchWithItsReport) {
    MainGameEnemy& g = Guard(0.0f, 0.0f, 0.0f, {Wait(5.0f), Wait(5.0f)});
    Player(0.0f, 2.5f);
    ASSERT_TRUE(RunUntil([&] { return g.state() == State::Gaze; }, 1.0f));
    EXPECT_EQ(Clips(), std::vector<std::string>{std::string(MainGameSound::kSighting)});
    ASSERT_TRUE(RunUntil([&] { return g.state() == State::Attack; }, 2.5f));
    EXPECT_EQ(Clips().size(), 1u) << "the dash itself is silent until it lands";
    ASSERT_TRUE(RunUntil([&] { return catches == 1; }, 1.0f));
    EXPECT_EQ(Clips(), (std::vector<std::string>{std::string(MainGameSound::kSighting),
                                                 std::string(MainGameSound::kCatch)}));
}

TEST_F(GuardSoundTest, AnEscapedSightingHasNoCatch) {
    Guard(0.0f, 0.0f, 0.0f, {Wait(5.0f), Wait(5.0f)});
    MainGamePlayer& player = Player(0.0f, 4.0f);
    RunFor(0.4f);
    Teleport(player, 0.0f, -6.0f);
    RunFor(3.0f);
    EXPECT_EQ(catches, 0);
    EXPECT_EQ(Clips(), std::vector<std::string>{std::string(MainGameSound::kSighting)});
}

}  // namespace
