// House advertisements: loads after a delay with fill rate and injected failures, a shown ad over
// every canvas that takes the taps and stops the game's clock, survives a scene load, counts down
// before a rewarded close, and delivers hidden at its close. Also two offscreen pictures.
#include "engine/ads/HouseAdMediationSdk.h"
#include "engine/assets/SceneLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/ads/AdsTypes.h"
#include "engine/ads/HouseAdLayer.h"
#include "engine/anim/AnimTypes.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/Display.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/render/CameraTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RgbaImage.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAutomation.h"
#include "engine/ui/UITypes.h"

using namespace engine;

namespace {

/// Events the SDK delivered, as "<event> <unit>".
struct Events {
    // Entries stay in the order the SDK delivered them, so a test can compare the whole list,
    // clear it between steps or look at its end.
    std::vector<std::string> seen;
    // The handlers capture this object, so it must stay where it is for as long as the SDK can
    // call them. The fixture meets that by resetting the SDK in TearDown, before its own members
    // are destroyed.
    void Attach(AdMediationSdk& sdk) {
        AdMediationSdk::InterstitialHandlers i;
        i.loaded = [this](const std::string& u) { seen.push_back("loaded " + u); };
        i.loadFailed = [this](const std::string& u, int c) {
            seen.push_back("failed " + u + " " + std::to_string(c));
        };
        // The error code is dropped here, so a failed show is recorded by its unit alone.
        i.displayFailed = [this](const std::string& u, int) { seen.push_back("noshow " + u); };
        i.hidden = [this](const std::string& u) { seen.push_back("hidden " + u); };
        sdk.SetInterstitialHandlers(i);
        AdMediationSdk::RewardedHandlers r;
        // Four handlers are shared with interstitials, so the text of those events does not tell
        // the two kinds apart. An interstitial has no displayed handler and leaves no entry when
        // it appears.
        r.loaded = i.loaded;
        r.loadFailed = i.loadFailed;
        r.displayFailed = i.displayFailed;
        r.hidden = i.hidden;
        r.displayed = [this](const std::string& u) { seen.push_back("displayed " + u); };
        r.rewardReceived = [this](const std::string& u, const AdMediationSdk::Reward& w) {
            seen.push_back("reward " + u + " " + std::to_string(w.amount) + " " + w.label);
        };
        sdk.SetRewardedHandlers(r);
    }
};

class HouseAdTest : public ::testing::Test {
protected:
    // Log, Display, Input and PlatformRecord are static state that outlives a test, so each is put
    // back to a known start before the SDK is made. The five-second reward is the number that the
    // countdown test reckons with.
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Log::ClearTail();
        Display::Reset();
        Input::Reset();
        PlatformRecord::Clear();
        InstallSceneBuilder();
        RegisterUITypes();
        RegisterAdsTypes();
        HouseAdMediationSdk::Settings s;
        s.seed = 7;
        s.rewardSeconds = 5.0f;
        sdk = std::make_unique<HouseAdMediationSdk>(s);
        events.Attach(*sdk);
    }
    void TearDown() override {
        sdk.reset();
        // The time scale is static too, and a test may end with it changed: the scene load test
        // leaves it at 0.5.
        Time::SetTimeScale(1.0f);
        Log::SetEchoToStderr(true);
    }
    // Input::BeginFrame comes after the run, so a press fed in before this call still counts as
    // new while the frame runs.
    void Frame() {
        rt.RunFrame(1.0f / 60.0f);
        Input::BeginFrame();
    }
    // Adding 0.5 rounds to whole frames, since a product just below a whole number would otherwise
    // lose one. 1.4 s gives 84 frames and 1.6 s gives 96.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) Frame();
    }
    /// A game canvas with one button in the middle of the screen.
    Button& GameButton() {
        GameObject& c = GameObject::Create("GameCanvas");
        c.AddComponent<Canvas>();
        c.AddComponent<CanvasScaler>();
        GameObject& b = GameObject::Create("PlayButton", &c.transform());
        RectTransform& r = b.AddComponent<RectTransform>();
        r.SetSizeDelta({400, 200});
        b.AddComponent<Image>();
        Button& button = b.AddComponent<Button>();
        button.onClick().AddListener([this] { ++gameClicks; });
        return button;
    }
    bool Tap(const std::string& name) {
        std::string error;
        // The result is taken before any frame runs, so it says whether the tap found its object
        // uncovered, not what the click did. Both frames run even after a refused tap.
        const bool ok = TapObjectByName(name, error);
        Frame();
        Frame();  // the release counts in the frame after the press
        lastTapError = error;
        return ok;
    }

    Runtime rt;
    std::unique_ptr<HouseAdMediationSdk> sdk;
    Events events;
    int gameClicks = 0;
    std::string lastTapError;
};

TEST_F(HouseAdTest, LoadsAnswerAfterTheDelayWithFillRateAndInjectedFailures) {
    sdk->LoadAd(AdKind::Interstitial, "unitA");
    // The default delay lies between the two checks: after 84 frames there is no answer, and after
    // 96 there is one.
    Run(1.4);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_FALSE(sdk->IsReady(AdKind::Interstitial, "unitA"));
    Run(0.2);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"loaded unitA"}));
    EXPECT_TRUE(sdk->IsReady(AdKind::Interstitial, "unitA"));

    events.seen.clear();
    // The outcome is settled when LoadAd is called, not when the answer arrives. The first request
    // still fails with 204 although the fill rate is back at 1 and the failure code is set long
    // before its delay ends. The two answers come in the order of the requests.
    sdk->settings().fillRate = 0.0;
    sdk->LoadAd(AdKind::Rewarded, "unitB");
    sdk->settings().fillRate = 1.0;
    sdk->settings().failureCode = -1009;
    sdk->LoadAd(AdKind::Rewarded, "unitB");
    Run(1.6);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"failed unitB 204", "failed unitB -1009"}));
    EXPECT_FALSE(sdk->IsReady(AdKind::Rewarded, "unitB"));
}

TEST_F(HouseAdTest, AShownAdCoversTheGameStopsItsClockAndOutlivesASceneLoad) {
    GameButton();
    Frame();
    // The button has to work while nothing covers it, or the refused tap further down would prove
    // nothing.
    ASSERT_TRUE(Tap("PlayButton"));
    ASSERT_EQ(gameClicks, 1);

    sdk->LoadAd(AdKind::Interstitial, "unitA");
    Run(1.6);
    // A scale other than 1 tells restoring the game's own value apart from resetting to the
    // default.
    Time::SetTimeScale(0.5f);
    sdk->ShowAd(AdKind::Interstitial, "unitA");
    Frame();
    ASSERT_TRUE(sdk->IsShowing());
    EXPECT_FALSE(sdk->IsReady(AdKind::Interstitial, "unitA")) << "a shown ad is used up";
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Scaled time is noted once the ad is up. It must be the same after the tap's two frames and
    // another 60, across the scene load.
    const double scaled = rt.time().time;

    EXPECT_FALSE(Tap("PlayButton"));
    EXPECT_EQ(lastTapError, "tap @PlayButton: covered by 'HouseAdPanel' at (360, 640)");
    EXPECT_EQ(gameClicks, 1);

    rt.ReplaceScene("MainGame");
    Run(1.0);
    ASSERT_TRUE(sdk->IsShowing()) << "a scene load does not end the ad";
    EXPECT_DOUBLE_EQ(rt.time().time, scaled);

    ASSERT_TRUE(Tap("HouseAdCloseButton")) << lastTapError;
    Frame();
    EXPECT_FALSE(sdk->IsShowing());
    EXPECT_EQ(Time::timeScale(), 0.5f) << "the game's own scale comes back";
    EXPECT_EQ(events.seen.back(), "hidden unitA");
}

TEST_F(HouseAdTest, WhileShownKeysReachNeitherTheGameNorAButtonSelectedUnderIt) {
    GameButton();
    Frame();
    ASSERT_TRUE(Tap("PlayButton"));  // pressed, so selected: Return presses it
    // Frame() cannot be used for the press: the key has to be read after the run but before
    // Input::BeginFrame starts the next frame's input. The release gets a frame of its own, so
    // that the next call is a new press.
    auto pressReturn = [this] {
        Input::KeyDown(Key::Return);
        rt.RunFrame(1.0f / 60.0f);
        const bool seen = Input::GetKeyDown(Key::Return);
        Input::BeginFrame();
        Input::KeyUp(Key::Return);
        Frame();
        return seen;
    };
    // With no ad up, the key reaches both the game and the selected button, which takes the clicks
    // from 1 to 2. This is the baseline for the checks under the ad.
    EXPECT_TRUE(pressReturn());
    ASSERT_EQ(gameClicks, 2);

    sdk->LoadAd(AdKind::Interstitial, "unitA");
    Run(1.6);
    sdk->ShowAd(AdKind::Interstitial, "unitA");
    Frame();
    ASSERT_TRUE(sdk->IsShowing());
    EXPECT_FALSE(pressReturn()) << "the game sees no key";
    EXPECT_EQ(gameClicks, 2) << "nor does the button under the ad";

    ASSERT_TRUE(Tap("HouseAdCloseButton")) << "the pointer still reaches the ad";
    Frame();
    EXPECT_TRUE(pressReturn()) << "keys are the game's again";
}

TEST_F(HouseAdTest, ARewardedAdCountsDownBeforeItsCloseAndItsReward) {
    sdk->LoadAd(AdKind::Rewarded, "unitR");
    Run(1.6);
    sdk->ShowAd(AdKind::Rewarded, "unitR");
    Frame();
    ASSERT_NE(sdk->layer(), nullptr);
    EXPECT_EQ(events.seen.back(), "displayed unitR");
    EXPECT_FALSE(Tap("HouseAdCloseButton")) << "no close during the countdown";
    // The countdown has to advance while the ad holds the game's clock. By now 1 frame, the tap's
    // 2 and these 180 have run, which is 3.05 s, so about 1.95 of the 5 seconds are left. Another
    // 2.1 s takes it past the end, where it stays at 0.
    Run(3.0);
    EXPECT_NEAR(sdk->layer()->remaining(), 2.0f, 0.1f);
    Run(2.1);
    EXPECT_FLOAT_EQ(sdk->layer()->remaining(), 0.0f);
    ASSERT_TRUE(Tap("HouseAdCloseButton")) << lastTapError;
    Frame();
    // The order matters here: the reward is delivered before hidden, and both follow the tap on
    // the close button.
    const std::vector<std::string> tail(events.seen.end() - 2, events.seen.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"reward unitR 1 coin", "hidden unitR"}));
}

// A show that cannot happen is still answered with an event, and no ad is left up.
TEST_F(HouseAdTest, ShowingWithNothingLoadedFailsToDisplay) {
    sdk->ShowAd(AdKind::Interstitial, "unitA");
    Frame();
    EXPECT_FALSE(sdk->IsShowing());
    EXPECT_EQ(events.seen, (std::vector<std::string>{"noshow unitA"}));
}

TEST_F(HouseAdTest, AnOverlongHeadlineIsCutWithOneLineNamingItsField) {
    // A megabyte of headline once cost seconds of shaping; the box shows a few lines at most.
    const std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) / ("houseads." + std::to_string(::getpid()));
    // The process id in the folder's name keeps test runs that share a temp directory apart.
    std::filesystem::create_directories(root / "Ads");
    // Each phrase has 17 characters but 19 bytes, because é takes two bytes in UTF-8. That makes a
    // cut by characters differ from a cut by bytes.
    std::string headline;
    while (headline.size() < (1u << 20)) headline += "Lantern Lane \u00e9t\u00e9 ";
    std::ofstream(root / "Ads" / "Long.json")
        << R"({"ads": [{"name": "Short", "headline": "Free to play!"},)"
        << R"( {"name": "Long", "headline": ")" << headline << R"("}]})";
    const std::filesystem::path oldRoot = AssetStore::root();
    AssetStore::SetRoot(root);
    // The cache is cleared at both changes of root, so that nothing loaded under one folder
    // answers for the other.
    AssetStore::ClearCache();
    const auto catalog = AssetStore::Load<HouseAdCatalog>("Ads/Long");
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->ads[0].headline, "Free to play!");
    const std::string& cut = catalog->ads[1].headline;
    size_t characters = 0;
    // UTF-8 continuation bytes have 10 as their top two bits. Counting the other bytes counts
    // characters, and each comparison adds 0 or 1.
    for (char c : cut) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // The 200 characters are 11 whole phrases (187) and 13 more, 222 bytes in all.
    EXPECT_EQ(characters, 200u);
    EXPECT_EQ(Log::Tail().size(), 1u);
    EXPECT_EQ(Log::Count("Ads/Long.json: /ads/1/headline: expected at most 200 characters"), 1u);
    AssetStore::SetRoot(oldRoot);
    AssetStore::ClearCache();
    std::filesystem::remove_all(root);
}

// --- Pictures -----------------------------------------------------------------------------

/// Where the pictures go: $TIPTOE_AD_SHOTS, else the test temp directory.
std::string ShotPath(const std::string& name) {
    // A variable that is set but empty still counts as set, and the picture then goes to the
    // working directory.
    const char* dir = std::getenv("TIPTOE_AD_SHOTS");
    return (std::filesystem::path(dir ? dir : ::testing::TempDir()) / name).string();
}

class HouseAdPictureTest : public HouseAdTest {
protected:
    // The base set-up has to run first, because its Display::Reset would undo the screen size
    // chosen here. The component types are registered before the scene that may use them is
    // loaded.
    void SetUp() override {
        HouseAdTest::SetUp();
        InstallSceneBuilder();
        RegisterPhysicsTypes();
        RegisterNavTypes();
        RegisterRenderTypes();
        RegisterCameraTypes();
        RegisterAnimTypes();
        Display::SetScreenSize(360, 640);
        ASSERT_TRUE(window.Create(360, 640, true)) << "no GL context on the offscreen driver";
        ASSERT_TRUE(rt.LoadSceneNow("UIGallery"));
    }
    void Draw(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
            // Unlike in Frame(), Input::BeginFrame comes first, because PumpEvents then brings in
            // the input that this frame is to see.
            Input::BeginFrame();
            window.PumpEvents();
            window.BeginFrame();
            rt.RunFrame(1.0f / 60.0f);
            window.EndFrame();
            window.Present();
        }
    }
    /// Share of pixels near `c` (each channel within 40 of 255 × the colour).
    double Share(const RgbaImage& img, Color c) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Color p = img.At(x, y);
                // The whole condition adds 0 or 1 to the count. Alpha is not compared.
                n += std::abs(p.r - c.r) < 0.16f && std::abs(p.g - c.g) < 0.16f &&
                     std::abs(p.b - c.b) < 0.16f;
            }
        // An image without pixels gives 0/0, which is not a number, so a greater-than check on it
        // fails instead of passing.
        return static_cast<double>(n) / (img.width * img.height);
    }
    SdlWindow window;
};

TEST_F(HouseAdPictureTest, InterstitialOverAScene) {
    Draw(0.5);
    // This load comes first so that unitA2 gets the second interstitial, whose colour is checked
    // below.
    sdk->LoadAd(AdKind::Interstitial, "unitA");
    sdk->LoadAd(AdKind::Interstitial, "unitA2");
    Draw(1.6);
    // The second interstitial of the catalogue: the orange colour block.
    sdk->ShowAd(AdKind::Interstitial, "unitA2");
    Draw(0.2);
    ASSERT_TRUE(SaveScreenshot(window, ShotPath("house_interstitial.png")));
    RgbaImage img;
    ASSERT_TRUE(window.ReadPixels(img));
    // In a picture of 360 x 640, a share of 0.3 is 69,120 pixels.
    EXPECT_GT(Share(img, {0.85f, 0.51f, 0.18f, 1}), 0.3) << "the colour block fills the middle";
}

TEST_F(HouseAdPictureTest, RewardedCountdown) {
    Draw(0.5);
    sdk->LoadAd(AdKind::Rewarded, "unitR");
    Draw(1.6);
    sdk->ShowAd(AdKind::Rewarded, "unitR");
    // This stops 1.5 s into the five-second countdown, so the picture shows it still running.
    Draw(1.5);
    ASSERT_TRUE(SaveScreenshot(window, ShotPath("house_rewarded_countdown.png")));
    RgbaImage img;
    ASSERT_TRUE(window.ReadPixels(img));
    EXPECT_GT(Share(img, {0.17f, 0.23f, 0.40f, 1}), 0.1) << "the panel's colour";
}

}  // namespace
