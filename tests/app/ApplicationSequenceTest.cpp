// The splash: saved data first, the logo's fade in and out, then "MainGame" at 2.16 s whatever
// the player taps.
#include <gtest/gtest.h>

#include "app/MainGameFixture.h"
#include "common/settings/SaveKeys.h"
#include "engine/ui/CanvasGroup.h"

using namespace flowtest;

class ApplicationSequenceTest : public MainGameFixture {};

TEST_F(ApplicationSequenceTest, LoadsTheSaveThenFadesTheLogoAndCannotBeSkipped) {
    engine::KeyValueStore::Current().SetInt(SaveKeys::kStageNo, 4);
    engine::KeyValueStore::Current().SetInt(SaveKeys::kAgreementTermsNo, 1);
    ASSERT_TRUE(rt.LoadSceneNow("Splash"));
    Run(1);
    EXPECT_EQ(WorkLumo10::stageNo(), 4);
    EXPECT_EQ(CommonSettingsSaveData::s_agreementTermsNo, 1);
    engine::CanvasGroup* logo = Get<engine::CanvasGroup>("Splash/Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->gameObject().activeInHierarchy());
    EXPECT_FLOAT_EQ(logo->alpha(), 0.0f);

    RunFor(0.45f);
    EXPECT_FLOAT_EQ(logo->alpha(), 0.0f);  // the first 0.5 s wait
    Tap();
    RunFor(0.6f);  // 1.07 s: faded in, held
    EXPECT_FLOAT_EQ(logo->alpha(), 1.0f);
    Tap();
    const int before = loads();
    RunFor(1.0f);  // 2.09 s: fading out
    EXPECT_GT(logo->alpha(), 0.0f);
    EXPECT_LT(logo->alpha(), 1.0f);
    EXPECT_EQ(loadsSince(before), 0);
    RunFor(0.1f);
    EXPECT_EQ(loadsSince(before), 1);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "MainGame");
}
