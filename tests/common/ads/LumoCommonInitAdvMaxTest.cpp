// The ad driver: start under the gate, the load back-off on the scaled clock (across reloads and
// pauses), and what a request does before the start and with nothing loaded.
#include "common/ads/LumoCommonInitAdvMax.h"

#include "AdsFixture.h"

namespace {

using namespace adstest;
using engine::AdKind;
using engine::Log;

class AdDriverTest : public AdsFixture {
protected:
    /// An opted-out user's start (ads without attribution), the SDK answering at once.
    LumoCommonDefine& StartAds() {
        Agree(1, Status::OptOut);
        LumoCommonDefine& define = Define();
        define.InitAdvSDK();
        Frame();  // the initialised event
        return define;
    }
    size_t Loads(AdKind kind) const { return ads->CallsOf("load", kind).size(); }
    /// Frames until the `n`th load of `kind` (at most `limit` seconds of real time).
    void RunUntilLoads(AdKind kind, size_t n, double limit) {
        for (int i = 0; i < static_cast<int>(limit * 60) && Loads(kind) < n; ++i) {
            // A reload of the scene every 5 s of real time: the scheduled loads outlive it.
            if (rt.time().frameCount % 300 == 0) rt.ReplaceScene("MainGame");
            Frame();
        }
    }
};

TEST_F(AdDriverTest, FailedLoadsBackOffOnTheScaledClockAndASuccessResets) {
    // Seven failures, a success, then (after a close) one more failure and a success.
    ads->ScriptLoads(AdKind::Interstitial, {204, 204, 204, 204, 204, 204, 204, 0, 500, 0});
    LumoCommonDefine& define = StartAds();
    ASSERT_EQ(Loads(AdKind::Interstitial), 1u);

    // Half a minute at time scale 0 in the middle of the 16 s wait: no load, no progress.
    RunUntilLoads(AdKind::Interstitial, 4, 20);
    ASSERT_EQ(Loads(AdKind::Interstitial), 4u);
    Run(3);
    engine::Time::SetTimeScale(0.0f);
    Run(30);
    EXPECT_EQ(Loads(AdKind::Interstitial), 4u);
    engine::Time::SetTimeScale(1.0f);
    RunUntilLoads(AdKind::Interstitial, 8, 400);
    ASSERT_EQ(Loads(AdKind::Interstitial), 8u);
    Frame();  // the success
    EXPECT_EQ(define.max().retryAttempt_AndInterstitial(), 0);

    const auto loads = ads->CallsOf("load", AdKind::Interstitial);
    const auto& answers = ads->answerTimes(AdKind::Interstitial);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(loads[i + 1].time - answers[i], expected[i], 0.05) << "wait " << i;

    // Shown and closed: the next load is asked for at once; its failure waits 2 s again.
    define.AdInterstitial();
    ASSERT_TRUE(ads->IsShowing());
    ads->Close();
    Frame();
    ASSERT_EQ(Loads(AdKind::Interstitial), 9u);
    Frame();  // the failure
    EXPECT_EQ(define.max().retryAttempt_AndInterstitial(), 1);
    RunUntilLoads(AdKind::Interstitial, 10, 10);
    ASSERT_EQ(Loads(AdKind::Interstitial), 10u);
    const auto after = ads->CallsOf("load", AdKind::Interstitial);
    EXPECT_NEAR(after[9].time - ads->answerTimes(AdKind::Interstitial)[8], 2.0, 0.05);
}

TEST_F(AdDriverTest, RewardedFailuresBackOffAndSayWhy) {
    ads->ScriptLoads(AdKind::Rewarded, {204, 204});
    StartAds();
    Frame();
    EXPECT_EQ(Log::Count("AdMediation: rewarded ad failed to load (a1f3c95d0e7b2468, error 204); "
                         "next load in 2 s"),
              1u);
    RunUntilLoads(AdKind::Rewarded, 3, 10);
    const auto loads = ads->CallsOf("load", AdKind::Rewarded);
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_NEAR(loads[2].time - loads[1].time, 4.0, 0.05);
    Frame();
    EXPECT_EQ(Log::Count("AdMediation: rewarded ad loaded (a1f3c95d0e7b2468)"), 1u);
}

TEST_F(AdDriverTest, RequestBeforeTheInitialisedEventDoesNothingAndWritesNothing) {
    ads->SetAutoInitialize(false);
    LumoCommonDefine& define = StartAds();
    Log::ClearTail();
    define.AdReward();
    define.AdInterstitial();
    EXPECT_EQ(Log::Count("AdMediation"), 0u);
    EXPECT_TRUE(ads->CallsOf("show", AdKind::Rewarded).empty());
    EXPECT_TRUE(ads->CallsOf("load", AdKind::Rewarded).empty());
}

TEST_F(AdDriverTest, RequestWithNothingLoadedWritesTheFailureLineAndLoadsNothingExtra) {
    ads->ScriptLoads(AdKind::Rewarded, {204});
    LumoCommonDefine& define = StartAds();
    Frame();  // the failure; the next load waits 2 s
    define.AdReward();
    EXPECT_EQ(Log::Count("AdMediation: rewarded ad request failed: none is loaded"), 1u);
    EXPECT_TRUE(ads->CallsOf("show", AdKind::Rewarded).empty());
    EXPECT_EQ(Loads(AdKind::Rewarded), 1u);
}

TEST_F(AdDriverTest, InitWaitsForTheAgreementAndHappensOnce) {
    LumoCommonDefine& define = Define();
    define.max().Init();
    EXPECT_TRUE(ads->calls().empty());
    Agree(1, Status::OptIn);
    define.max().Init();
    Frame();
    define.max().Init();
    EXPECT_EQ(ads->CallsOf("load", AdKind::Interstitial).size(), 1u);
    size_t initialises = 0;
    for (const auto& c : ads->calls()) initialises += c.op == "initialize";
    EXPECT_EQ(initialises, 1u);
    EXPECT_EQ(Log::Count("AdMediation: no SDK key in the SDK settings; the ad SDK starts without "
                         "one"),
              1u);
}

}  // namespace
