// The consent gate: what each kind of user's start sends, starts and stores, and what the later
// tutorial completion and advertisement requests do under the same gate.
#include "common/ads/LumoCommonDefine.h"

#include <fstream>

#include "AdsFixture.h"
#include "engine/platform/ScratchDir.h"

namespace {

using namespace adstest;
using engine::AdKind;
using engine::Log;

// One kind of user per row. The fields down to savedAdId are put in place before the start; the
// rest are what the test then expects. Approval has no column: it is storedTermsNo >=
// assetTermsNo.
struct ConsentCase {
    const char* name;
    int32_t storedTermsNo;
    int32_t assetTermsNo;  ///< the asset's current terms number
    Status status;
    bool userCreatedBefore;  ///< "IsCreateUserId" already 1
    std::string savedAdId;
    // What the start leads to:
    std::vector<std::string> events;  ///< tokens tracked, in order
    bool adDriverStarted;
    // Separate from adDriverStarted: the Disallowed row passes the terms check and sets this, yet
    // its ad driver stays off.
    bool isAdvInit;
    std::string adIdAfter;  ///< "AdId" 1 s after the start (a reload of the scene in between)
    bool tutorialSent;      ///< AdjustTutorialComp afterwards tracks and sets "IsTutorialComp"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConsentCase; without it a failing row prints as raw bytes.
void PrintTo(const ConsentCase& c, std::ostream* out) {
    *out << c.name;
}

// Must stay above kCases: the table copies it, and globals in one source are initialised in order
// of definition.
const std::string kDeviceId = "6f1c2a4e-8b3d-4c5e-9a7f-0d1e2f3a4b5c";  // the headless SDK's

// clang-format off
const ConsentCase kCases[] = {
    // name                stored asset status            created saved   events               driver advInit adId after  tutorial
    {"FreshInstallation",      0, 1, Status::Disallowed, false, "",         {},                   false, false, "",        false},
    {"FirstOptedInStart",      1, 1, Status::OptIn,      false, "",         {"lnch01", "usrc01"}, true,  true,  kDeviceId, true},
    {"SecondStartOptedIn",     1, 1, Status::OptIn,      true,  "",         {"lnch01"},           true,  true,  kDeviceId, true},
    {"OptedOut",               1, 1, Status::OptOut,     true,  "",         {},                   true,  true,  "",        false},
    {"Disallowed",             1, 1, Status::Disallowed, false, "",         {},                   false, true,  "",        false},
    {"RaisedTermsNumber",      1, 2, Status::OptIn,      true,  "",         {},                   false, false, "",        false},
    {"IdentifierAlreadySaved", 1, 1, Status::OptIn,      true,  "saved-id", {"lnch01"},           true,  true,  "saved-id", true},
};
// clang-format on

class ConsentGateTest : public AdsFixture, public ::testing::WithParamInterface<ConsentCase> {
protected:
    // The asset root and its cache are global, so both are reset here, or the next test would read
    // the scratch definition. This body runs before the scratch member is destroyed.
    ~ConsentGateTest() override {
        engine::AssetStore::SetRoot(TIPTOE_TEST_ASSET_DIR);
        engine::AssetStore::ClearCache();
    }
    /// An asset root whose shared definition asks for terms `termsNo`.
    void UseTermsNumber(int32_t termsNo) {
        std::ifstream in(std::filesystem::path(TIPTOE_TEST_ASSET_DIR) / "LumoCommon" /
                         "LumoCommonDefine.json");
        // Starting from the bundled definition keeps every other field as it is. A missing or
        // malformed file throws here and fails the test.
        auto j = nlohmann::json::parse(in);
        j["m_agreementTermsNo"] = termsNo;
        std::filesystem::create_directories(scratch / "LumoCommon");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the root moves to it.
        std::ofstream(scratch / "LumoCommon" / "LumoCommonDefine.json") << j.dump();
        engine::AssetStore::SetRoot(scratch.path());
        engine::AssetStore::ClearCache();
    }
    // Lists events in tracking order, including those tracked while the client is not started.
    static std::vector<std::string> Tokens(const engine::HeadlessAttributionSdk& sdk) {
        std::vector<std::string> out;
        for (const auto& e : sdk.events()) out.push_back(e.token);
        return out;
    }
    engine::test::ScratchDir scratch;
};

TEST_P(ConsentGateTest, StartSendsStartsAndStoresWhatTheGateAllows) {
    const ConsentCase& c = GetParam();
    if (c.assetTermsNo != 1) UseTermsNumber(c.assetTermsNo);
    // These values go into memory only, not into the store, so what the store holds later was
    // written by the code under test.
    Agree(c.storedTermsNo, c.status);
    CommonSettingsSaveData::s_isCreateUserId = c.userCreatedBefore;
    CommonSettingsSaveData::s_adId = c.savedAdId;
    engine::KeyValueStore& store = engine::KeyValueStore::Current();

    LumoCommonDefine& define = Define();
    define.InitAdvSDK();
    // RaisedTermsNumber has 1 >= 2, so it is not approved: one log line and no authorization
    // request. OptedOut has 1 >= 1, so it is asked for authorization although it sends nothing.
    const bool approved = c.storedTermsNo >= c.assetTermsNo;
    EXPECT_EQ(define.IsApproval(), approved);
    EXPECT_EQ(Log::Count("Attribution not started: the current terms of use are not agreed"),
              approved ? 0u : 1u);
    EXPECT_EQ(attribution->authorizationRequests(), approved ? 1 : 0);
    EXPECT_EQ(Tokens(*attribution), c.events);
    EXPECT_EQ(attribution->started(), !c.events.empty());
    EXPECT_EQ(define.isAdvInit(), c.isAdvInit);
    // Only FirstOptedInStart has two events. SecondStartOptedIn expects 0 here because its flag
    // was set in memory alone and the start does not write it again.
    EXPECT_EQ(store.GetInt(SaveKeys::kIsCreateUserId, 0), c.events.size() > 1 ? 1 : 0)
        << "only the start that sends the user creation stores it";

    // "MainGame" reloads half-way through the identifier's second: the read still happens.
    Run(0.5);
    rt.ReplaceScene("MainGame");
    // 30 frames before the reload and 36 after it make 1.1 s, safely past the one-second mark.
    Run(0.6);
    EXPECT_EQ(CommonSettingsSaveData::s_adId, c.adIdAfter);
    // A saved identifier is kept without asking the device again, so only the two opted-in rows
    // with an empty savedAdId expect a read.
    EXPECT_EQ(attribution->deviceIdReads(), c.adIdAfter.empty() || !c.savedAdId.empty() ? 0 : 1);
    if (!c.adIdAfter.empty() && c.savedAdId.empty()) {
        EXPECT_EQ(store.GetString(SaveKeys::kAdId, ""), c.adIdAfter);
    }

    // The driver does not depend on attribution: OptedOut loads an advertisement with no event
    // sent.
    EXPECT_EQ(ads->CallsOf("load", AdKind::Rewarded).size(), c.adDriverStarted ? 1u : 0u);
    EXPECT_EQ(define.max().isInit(), c.adDriverStarted);

    // Later in the run: the tutorial completion and a rewarded advertisement.
    attribution->AnswerTrackingAuthorization(3);
    // Without approval no authorization was requested, so the answer has nobody to report to and
    // writes no line.
    EXPECT_EQ(Log::Count("ios Att:3"), approved ? 1u : 0u);
    // The start may already have tracked up to two events, so the completion is measured as a
    // difference.
    const size_t before = attribution->events().size();
    define.AdjustTutorialComp();
    EXPECT_EQ(attribution->events().size(), before + (c.tutorialSent ? 1 : 0));
    EXPECT_EQ(CommonSettingsSaveData::s_isTutorialComp, c.tutorialSent);
    EXPECT_EQ(store.GetInt(SaveKeys::kIsTutorialComp, 0), c.tutorialSent ? 1 : 0);
    define.AdReward();
    EXPECT_EQ(ads->CallsOf("show", AdKind::Rewarded).size(), c.adDriverStarted ? 1u : 0u);
}

// The row name becomes part of the test name, so each must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Users, ConsentGateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Does not restore the asset root, unlike ConsentGateTest; a test here that moves it must put it
// back itself.
class ConsentLaterTest : public AdsFixture {};

TEST_F(ConsentLaterTest, AgreementInTheFirstRunFlowStartsEverythingInTheSameRun) {
    LumoCommonDefine& define = Define();
    // The refused call must leave no state that blocks a second one, since the same object is
    // started again after the agreement.
    define.InitAdvSDK();
    EXPECT_FALSE(define.isAdvInit());
    EXPECT_TRUE(ads->calls().empty());

    Agree(1, Status::OptIn);
    define.InitAdvSDK();
    ASSERT_EQ(attribution->events().size(), 2u);
    EXPECT_EQ(attribution->events()[0].token, "lnch01");
    EXPECT_EQ(attribution->events()[1].token, "usrc01");
    EXPECT_EQ(attribution->config().appToken, "t1p7o3tyc00n");
    EXPECT_EQ(attribution->config().environment, 0);
    EXPECT_TRUE(define.isAdvInit());
    // The ad SDK reports that it is initialised on the next frame, so isInit is checked only after
    // one.
    Frame();
    EXPECT_TRUE(define.max().isInit());
    EXPECT_EQ(Log::Count("Attribution: no app secret in the SDK settings; starting without one"),
              1u);
}

TEST_F(ConsentLaterTest, OptInLaterInTheRunReachesOnlyTheTutorialCompletion) {
    Agree(1, Status::OptOut);
    LumoCommonDefine& define = Define();
    define.InitAdvSDK();
    define.AdjustTutorialComp();
    EXPECT_TRUE(attribution->events().empty());
    EXPECT_FALSE(CommonSettingsSaveData::s_isTutorialComp);

    // The settings menu switches to OptIn: the client stays unstarted until the next start, but
    // the tutorial completion follows the new status at once.
    CommonSettingsSaveData::s_advertisingStatus = Status::OptIn;
    define.AdjustTutorialComp();
    ASSERT_EQ(attribution->events().size(), 1u);
    EXPECT_EQ(attribution->events()[0].token, "tutc01");
    // The event records whether the client was started when it was tracked; here it is tracked
    // without any start.
    EXPECT_FALSE(attribution->events()[0].started);
    EXPECT_EQ(attribution->startCount(), 0);
    EXPECT_EQ(engine::KeyValueStore::Current().GetInt(SaveKeys::kIsTutorialComp, 0), 1);
}

TEST_F(ConsentLaterTest, TheOncePerInstallFlagsAreSetOnlyOnceTheirEventIsKept) {
    // A client that cannot keep events yet (its outbox locked): nothing may record them as sent,
    // or a crash now loses them for good.
    Agree(1, Status::OptIn);
    // Events are still listed while held, but the confirmation that they are kept waits for
    // KeepHeld.
    attribution->HoldKeeping(true);
    LumoCommonDefine& define = Define();
    define.InitAdvSDK();
    define.AdjustTutorialComp();
    ASSERT_EQ(attribution->events().size(), 3u);
    EXPECT_FALSE(attribution->events()[0].oncePerInstall) << "the launch, at every start";
    EXPECT_TRUE(attribution->events()[1].oncePerInstall);
    EXPECT_TRUE(attribution->events()[2].oncePerInstall);
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    EXPECT_FALSE(CommonSettingsSaveData::s_isCreateUserId);
    EXPECT_FALSE(CommonSettingsSaveData::s_isTutorialComp);
    EXPECT_EQ(store.GetInt(SaveKeys::kIsCreateUserId, 0), 0);
    EXPECT_EQ(store.GetInt(SaveKeys::kIsTutorialComp, 0), 0);

    // Confirmation sets the flags in memory and in the store within this call; no frame is needed.
    attribution->KeepHeld();
    EXPECT_TRUE(CommonSettingsSaveData::s_isCreateUserId);
    EXPECT_TRUE(CommonSettingsSaveData::s_isTutorialComp);
    EXPECT_EQ(store.GetInt(SaveKeys::kIsCreateUserId, 0), 1);
    EXPECT_EQ(store.GetInt(SaveKeys::kIsTutorialComp, 0), 1);
}

TEST_F(ConsentLaterTest, SecretsComeFromTheSdkSettings) {
    engine::SdkSettings settings;
    // The negative and the largest values show that all 64 bits arrive unchanged. The largest also
    // gives a distinctive 19-digit text to search the record for below.
    settings.appSecretAndroid = std::array<int64_t, 5>{7, -1, 2, 3, INT64_MAX};
    engine::SdkSettings::SetCurrent(settings);
    Agree(1, Status::OptIn);
    Define().InitAdvSDK();
    EXPECT_TRUE(attribution->config().hasAppSecret);
    EXPECT_EQ(attribution->config().appSecret, (std::array<int64_t, 5>{7, -1, 2, 3, INT64_MAX}));
    EXPECT_EQ(Log::Count("no app secret"), 0u);
    EXPECT_EQ(engine::PlatformRecord::All().dump().find("9223372036854775807"), std::string::npos)
        << "the secret never reaches the record";
}

TEST_F(ConsentLaterTest, WebPagesAndTitleComeFromTheAsset) {
    const LumoCommonDefine& define = Define();
    EXPECT_EQ(define.title(), "Tiptoe Tycoon");
    EXPECT_EQ(define.agreementTermsNo(), 1);
    EXPECT_EQ(define.GetWebViewInfo(0).url, "bundle://Docs/PrivacyPolicy.html");
    EXPECT_EQ(define.GetWebViewInfo(2).url, "bundle://Docs/AndroidAdv.html");
    // An unknown page number gives an empty url and one log line rather than a failure.
    EXPECT_EQ(define.GetWebViewInfo(3).url, "");
    EXPECT_EQ(Log::Count("LumoCommonDefine: no web page 3"), 1u);
}

TEST_F(ConsentLaterTest, AMissingAssetIsRetriedOnEveryUse) {
    engine::test::ScratchDir empty;
    engine::AssetStore::SetRoot(empty.path());
    // Without this, a definition cached by an earlier test could hide the missing file.
    engine::AssetStore::ClearCache();
    EXPECT_EQ(LumoCommonDefine::instance(), nullptr);
    EXPECT_EQ(LumoCommonDefine::instance(), nullptr);
    EXPECT_EQ(Log::Count("LumoCommonDefine.json"), 1u) << "one line, not one per use";
    // The checks above are EXPECTs, so this restore is reached even when one fails; an ASSERT
    // would leave later tests on the empty root.
    engine::AssetStore::SetRoot(TIPTOE_TEST_ASSET_DIR);
    engine::AssetStore::ClearCache();
    // No ResetForTests is needed in between: the earlier failure is not remembered as final.
    EXPECT_NE(LumoCommonDefine::instance(), nullptr);
}

}  // namespace
