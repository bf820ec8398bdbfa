// The settings menu's template on its own, with a memory store: what opening a page writes (and
// must not write), and the opt-in switch of a user who has no choice.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/regulation/RegulationUIManager.h"
#include "common/regulation/RegulationUIPage.h"
#include "common/settings/FirstRunFixture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

using Save = CommonSettingsSaveData;
using Status = CommonSettingsSaveData::AdvertisingStatus;

// Opens the menu's template without the rest of the game. The saved settings are static fields, so
// each test sets those it depends on before opening the menu.
class RegulationMenuTest : public firstrun::FirstRunFixture {
protected:
    // Creates the menu, starts it with a callback that counts closings, and moves on to another
    // page if asked. Page 0 is the one Play shows by itself, so it needs no second call. The two
    // seconds of frames let the opening finish before a test looks at the page.
    RegulationUIManager& OpenMenu(int page) {
        engine::GameObject* root = engine::Instantiate("Templates/LumoCommon/RegulationMenu");
        EXPECT_NE(root, nullptr) << LogText();
        menuRoot = root;
        RegulationUIManager* menu = root->GetComponent<RegulationUIManager>();
        menu->Play([this] { ++finished; });
        if (page != 0) menu->OpenAnotherPage(page);
        Run(2);
        return *menu;
    }
    // Finds a component by its path below the menu's root. The result is null if the menu is gone,
    // the path does not exist or the object lacks that component, so a wrong path shows up as a
    // null pointer.
    template <class T>
    T* InMenu(const std::string& path) {
        engine::Transform* t = menuRoot.get() ? menuRoot->transform().Find(path) : nullptr;
        return t ? t->gameObject().GetComponent<T>() : nullptr;
    }
    // Reads as null once the object is destroyed, which a plain pointer would not; the closing
    // test relies on it.
    engine::Ref<engine::GameObject> menuRoot;
};

}  // namespace

TEST_F(RegulationMenuTest, OpeningThePagesWritesNoKey) {
    // Both values are off, so the pages must bring their switches to that state on opening; doing
    // so must not count as a change by the user and be stored.
    Save::s_advertisingStatus = Status::OptOut;
    Save::s_isSound = false;
    RegulationUIManager& menu = OpenMenu(0);
    menu.OpenAnotherPage(2);
    Run(1);
    menu.OpenAnotherPage(1);
    Run(1);
    // Here -999 stands for a key that is absent from the store, which differs from a stored 0.
    for (const char* key : {"IsSound", "IsVibration", "AdvertisingStatus", "AdId"})
        EXPECT_EQ(StoredInt(key), -999) << key;
    EXPECT_FALSE(InMenu<engine::Toggle>("Pages/Top/SoundToggle")->isOn());
    EXPECT_FALSE(InMenu<engine::Toggle>("Pages/PrivacySetting/OptInToggle")->isOn());
}

TEST_F(RegulationMenuTest, ADisallowedUsersOptInSwitchNeverChangesTheStatus) {
    // The entry is hidden for them; the page itself still refuses, whatever reaches the switch.
    Save::s_advertisingStatus = Status::Disallowed;
    OpenMenu(2);
    engine::Toggle* optin = InMenu<engine::Toggle>("Pages/PrivacySetting/OptInToggle");
    ASSERT_NE(optin, nullptr);
    EXPECT_FALSE(optin->isOn());
    // Both directions are tried, since turning the switch on could store OptIn and turning it off
    // could store OptOut.
    optin->SetIsOn(true);
    optin->SetIsOn(false);
    EXPECT_EQ(Save::s_advertisingStatus, Status::Disallowed);
    EXPECT_EQ(StoredInt("AdvertisingStatus"), -999);
    EXPECT_FALSE(optin->isOn());
    EXPECT_TRUE(
        Logged("RegulationUIPrivacySettingPage: advertising is disallowed for this user; "
               "the opt-in switch changes nothing"))
        << LogText();
}

TEST_F(RegulationMenuTest, AnOptedInUserWithoutAnIdentifierIsAskedForItEachOpening) {
    Save::s_advertisingStatus = Status::OptIn;
    Save::s_adId.clear();
    // The client has no identifier yet: label and copy button stay hidden, nothing is stored.
    OpenMenu(2);
    EXPECT_FALSE(InMenu<engine::Text>("Pages/PrivacySetting/AdjustId")->gameObject().activeSelf());
    EXPECT_FALSE(
        InMenu<engine::Button>("Pages/PrivacySetting/CopyButton")->gameObject().activeSelf());
    // The first menu is destroyed and a second of frames run, so the next opening is a new menu
    // that has to ask for the identifier again.
    engine::Destroy(*menuRoot.get());
    Run(1);

    // The cast relies on the headless SDK being the current one.
    auto& sdk = static_cast<engine::HeadlessAttributionSdk&>(engine::AttributionSdk::Current());
    sdk.Start({});
    OpenMenu(2);
    const std::string id = sdk.DeviceId();
    // Without this, an empty identifier would let the comparisons below pass on empty strings.
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(InMenu<engine::Text>("Pages/PrivacySetting/AdjustId")->text(), id);
    EXPECT_EQ(StoredString("AdId"), id);
    EXPECT_TRUE(Logged("Attribution device identifier: '" + id + "'")) << LogText();
}

TEST_F(RegulationMenuTest, CloseInvokesTheCallbackOnceAndDestroysTheMenu) {
    RegulationUIManager& menu = OpenMenu(0);
    menu.CloseRegulationUI();
    Run(1);
    // Exactly 1: a count of 0 would leave the caller waiting, and 2 would run its follow-up twice.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(menuRoot.get(), nullptr);
}

TEST_F(RegulationMenuTest, TheLicencePageIsAsTallAsItsTextSoItScrollsToTheEnd) {
    OpenMenu(1);
    engine::Transform* decree = menuRoot->transform().Find("Pages/Decree");
    ASSERT_NE(decree, nullptr);
    // The licence text is a subpage of the decree page and is opened through that page's own
    // component.
    decree->gameObject().GetComponent<RegulationUIDecreePage>()->OpenLicense();
    Run(3);
    engine::Text* text = InMenu<engine::Text>("Pages/Decree/LicensePage/Scroll/Viewport/Content");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text().find("Tiptoe Tycoon is built on"), std::string::npos) << "title set";
    const float height = text->rectTransform()->rect().height;
    // The lower bound gives the next check its meaning, as a height and a preferred height of zero
    // would also be equal.
    EXPECT_GT(height, 2000.0f);
    EXPECT_NEAR(height, text->preferredSize().y, 1.0f);
}

TEST_F(RegulationMenuTest, TheSoundSwitchMutesAtOnceAndWritesItsKey) {
    Save::s_isSound = true;
    // Starting unmuted makes sure that the mute seen below comes from the switch.
    engine::Audio::SetMuted(false);
    OpenMenu(0);
    engine::Toggle* sound = InMenu<engine::Toggle>("Pages/Top/SoundToggle");
    ASSERT_NE(sound, nullptr);
    sound->SetIsOn(false);
    // No frame runs between the switch and these checks, so both the mute and the stored key must
    // change within SetIsOn itself.
    EXPECT_TRUE(engine::Audio::Muted());
    EXPECT_EQ(StoredInt("IsSound"), 0);
    sound->SetIsOn(true);
    EXPECT_FALSE(engine::Audio::Muted());
    EXPECT_EQ(StoredInt("IsSound"), 1);
}

// Escape closes the licences and the page viewer over the menu; Return presses a page's default
// button (back, or close on the top page).
TEST_F(RegulationMenuTest, KeysCloseWhatCoversThePageAndPressItsDefaultButton) {
    const auto press = [this](engine::Key key) { PressKey(key); };
    const auto shown = [this](const std::string& path) {
        engine::Transform* t = menuRoot.get() ? menuRoot->transform().Find(path) : nullptr;
        return t && t->gameObject().activeInHierarchy();
    };
    OpenMenu(1);
    TapName("LicenseButton");
    ASSERT_TRUE(shown("Pages/Decree/LicensePage"));
    press(engine::Key::Escape);
    EXPECT_FALSE(shown("Pages/Decree/LicensePage"));
    EXPECT_TRUE(shown("Pages/Decree"));
    TapName("PrivacyPolicyButton");
    ASSERT_TRUE(shown("WebViewPage"));
    press(engine::Key::Escape);
    EXPECT_FALSE(shown("WebViewPage"));
    EXPECT_TRUE(shown("Pages/Decree"));
    press(engine::Key::Return);
    EXPECT_TRUE(shown("Pages/Top"));
    press(engine::Key::Return);
    EXPECT_EQ(finished, 1);
}

// The knob stands at the end of the track that says the state, however the state was set.
TEST_F(RegulationMenuTest, TheSwitchKnobMovesToTheOffEndAndBack) {
    Save::s_isSound = false;  // set quietly as the page starts
    OpenMenu(0);
    engine::Toggle* sound = InMenu<engine::Toggle>("Pages/Top/SoundToggle");
    auto* knob = InMenu<engine::RectTransform>("Pages/Top/SoundToggle/Knob");
    auto* track = InMenu<engine::RectTransform>("Pages/Top/SoundToggle");
    ASSERT_TRUE(sound && knob && track);
    const auto knobX = [&] {
        engine::Vec2 at, centre;
        EXPECT_TRUE(knob->ScreenCenter(at) && track->ScreenCenter(centre));
        return at.x - centre.x;
    };
    EXPECT_LT(knobX(), -20.0f) << "off: the left end";
    sound->SetIsOn(true);
    Run(1);
    EXPECT_GT(knobX(), 20.0f) << "on: the right end";
    sound->SetIsOn(false);
    Run(1);
    EXPECT_LT(knobX(), -20.0f);
}

// Copying says so for a moment, counted in real time: the game is paused under the menu.
TEST_F(RegulationMenuTest, CopyShowsCopiedForAMomentWhileTheGameIsPaused) {
    Save::s_advertisingStatus = Status::OptIn;
    Save::s_adId = "9d1e-ad";
    OpenMenu(2);
    engine::Time::SetTimeScale(0.0f);
    engine::GameObject* copied = &InMenu<engine::RectTransform>(
        "Pages/PrivacySetting/CopiedNotice/Label")->gameObject();
    EXPECT_FALSE(copied->activeSelf());
    TapName("CopyButton");
    EXPECT_EQ(system->GetClipboard(), "9d1e-ad");
    EXPECT_TRUE(copied->activeSelf());
    Run(60);
    EXPECT_TRUE(copied->activeSelf());
    Run(40);
    EXPECT_FALSE(copied->activeSelf());
    engine::Time::SetTimeScale(1.0f);
}

namespace {

// A desktop without a browser or mail program: every address is refused by the system.
class NoBrowserServices : public engine::HeadlessSystemServices {
protected:
    bool OpenAllowedUrl(const std::string& url) override {
        engine::Log::Line("open url '", url, "': the system cannot open it (no handler)");
        return false;
    }
};

}  // namespace

// A link the system cannot open says so once in the log and in a short notice on the screen.
TEST_F(RegulationMenuTest, ALinkNoBrowserCanOpenSaysSoInOneLineAndANotice) {
    OpenMenu(0);
    engine::SystemServices::SetCurrent(std::make_unique<NoBrowserServices>());
    engine::GameObject* notice = &InMenu<engine::RectTransform>("LinkNotice/Label")->gameObject();
    EXPECT_FALSE(notice->activeSelf());
    engine::Log::ClearTail();
    TapName("InquiryButton");
    EXPECT_TRUE(notice->activeSelf());
    ASSERT_EQ(engine::Log::Tail().size(), 1u) << LogText();
    EXPECT_NE(engine::Log::Tail().front().find("cannot open"), std::string::npos);
    Run(100);
    EXPECT_FALSE(notice->activeSelf());
}
