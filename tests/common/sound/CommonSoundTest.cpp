// The settings' sound switch reaching the audio mute, and the tap every button click plays, on
// the headless audio backend (what a run records) with the bundled effects.
#include "common/sound/CommonSound.h"

#include <gtest/gtest.h>

#include "common/settings/CommonSettingsSaveData.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/ui/Button.h"

namespace {

struct CommonSoundTest : ::testing::Test {
    engine::Runtime runtime;
    void SetUp() override {
        engine::AssetStore::SetRoot(TIPTOE_TEST_ASSET_DIR);
        engine::Audio::SetBackend(nullptr);
        engine::Audio::SetMuted(false);
        engine::PlatformRecord::Clear();
        CommonSettingsSaveData::s_isSound = true;
    }
    void TearDown() override {
        engine::Button::SetClickHook({});
        engine::Audio::SetMuted(false);
        CommonSettingsSaveData::s_isSound = true;
    }
    static size_t Played() {
        return engine::PlatformRecord::All().value("sounds", nlohmann::json::array()).size();
    }
};

TEST_F(CommonSoundTest, TheSwitchMutesAndUnmutesAtOnce) {
    // Each turn of the switch, applied, decides whether the very next effect is heard.
    for (const bool on : {false, true, false, true}) {
        CommonSettingsSaveData::s_isSound = on;
        CommonSound::ApplySoundSetting();
        EXPECT_EQ(engine::Audio::Muted(), !on);
        const size_t before = Played();
        engine::Audio::Play("Sounds/Sighting");
        EXPECT_EQ(Played(), before + (on ? 1 : 0)) << "switch " << on;
    }
}

TEST_F(CommonSoundTest, EveryClickTapsOnceBeforeItsListenersAndOnlyWhenItClicks) {
    CommonSound::InstallButtonTaps();
    CommonSound::InstallButtonTaps();  // twice is still one tap a click
    engine::Button& button = engine::GameObject::Create("Ok").AddComponent<engine::Button>();
    size_t heardByListener = 0;
    button.onClick().AddListener([&] { heardByListener = Played(); });

    button.Press();
    EXPECT_EQ(Played(), 1u);
    EXPECT_EQ(heardByListener, 1u) << "the tap starts before the click's own work";
    EXPECT_EQ(engine::PlatformRecord::All()["sounds"][0]["clip"], CommonSound::kButtonTap);

    button.SetInteractable(false);  // a button that does not click does not tap
    button.Press();
    EXPECT_EQ(Played(), 1u);

    button.SetInteractable(true);
    CommonSettingsSaveData::s_isSound = false;
    CommonSound::ApplySoundSetting();
    button.Press();
    EXPECT_EQ(Played(), 1u) << "muted by the switch";
}

TEST_F(CommonSoundTest, TheTapClipIsBundled) {
    EXPECT_FALSE(engine::Audio::FileFor(CommonSound::kButtonTap).empty());
}

}  // namespace
