// The shared layer's UI utilities on small hand-built screens: a key that presses a button only
// when nothing covers it, links that open only web and mail addresses, the title placeholder.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/CommonNotice.h"
#include "common/ui/LMC_ChangeTitle.h"
#include "common/ui/LMC_HyperlinkUI.h"
#include "common/ui/LMC_KeyBind.h"
#include "engine/platform/HeadlessSystemServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestUtil.h"

using namespace uitest;

namespace {

// A button with a probe, and a key bound to it from a separate object. The probe and the click
// listener write to the same Calls list, so a test can check the order of events as well as their
// number.
class KeyBindTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = &MakeCanvas();
        Image& image = MakeImage(canvas->transform(), "Next", {0, 0}, {300, 100});
        image.gameObject().AddComponent<Probe>();
        button = &image.gameObject().AddComponent<Button>();
        button->onClick().AddListener([] { Calls().push_back("clicked"); });
        // Bound on another object, as a screen's design may do.
        GameObject& holder = GameObject::Create("Binding", &canvas->transform());
        holder.AddComponent<LMC_KeyBind>().SetBinding(button, Key::Return);
        Frame();
    }
    /// A dialog over the button, drawn after it.
    void Cover() { cover = &MakeImage(canvas->transform(), "Dialog", {0, 0}, {600, 400}); }
    void Uncover() { cover->gameObject().SetActive(false); }

    // Runs one frame with the given key edges. Both may fall in the same frame, as with a very
    // quick press; BeginFrame first drops the edges of the frame before.
    void KeyFrame(bool down, bool up) {
        Input::BeginFrame();
        if (down) Input::KeyDown(Key::Return);
        if (up) Input::KeyUp(Key::Return);
        Frame();
    }

    Canvas* canvas = nullptr;
    Button* button = nullptr;
    Image* cover = nullptr;
};

}  // namespace

// Even when both edges arrive together, the button must see the full sequence, with its listener
// called after the click event.
TEST_F(KeyBindTest, PressAndReleaseInOneFrameSendDownUpAndClickThen) {
    KeyFrame(true, true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Next.Down", "Next.Up", "Next.Click", "clicked"}));
}

TEST_F(KeyBindTest, PressAndReleaseInTwoFramesActLikeATap) {
    KeyFrame(true, false);
    // After the first frame the button is merely held down; the click waits for the release.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Next.Down"}));
    KeyFrame(false, true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Next.Down", "Next.Up", "Next.Click", "clicked"}));
}

TEST_F(KeyBindTest, ACoveredButtonIsNotPressedUntilTheCoverGoes) {
    Cover();
    KeyFrame(true, true);
    // Not even a Down event may get through, since the whole list has to stay empty.
    EXPECT_TRUE(Calls().empty());
    Uncover();
    KeyFrame(true, true);
    EXPECT_EQ(Calls().back(), "clicked");
}

// The cover is checked at the press. A release with no accepted press before it must send neither
// Up nor Click.
TEST_F(KeyBindTest, APressWhileCoveredIsNotCompletedByAReleaseAfterTheCoverGoes) {
    Cover();
    KeyFrame(true, false);
    Uncover();
    KeyFrame(false, true);
    EXPECT_TRUE(Calls().empty());
}

// The key looks at the button's world position (its pivot), wherever the rectangle's centre is.
TEST_F(KeyBindTest, TheButtonIsTestedAtItsPivotNotAtItsCentre) {
    // The pivot stays at the canvas centre; the rectangle now spans x -30..270 around it.
    button->gameObject().GetComponent<RectTransform>()->SetPivot({0.1f, 0.5f});
    const struct {
        const char* what;
        Vec2 coverAt;
        bool pressed;
    } cases[] = {{"cover over the centre only", {120, 0}, true},
                 {"cover over the pivot only", {0, 0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Calls().clear();
        Image& piece = MakeImage(canvas->transform(), "Cover", c.coverAt, {60, 60});
        Frame();
        KeyFrame(true, true);
        EXPECT_EQ(!Calls().empty() && Calls().back() == "clicked", c.pressed);
        piece.gameObject().SetActive(false);
    }
}

TEST_F(KeyBindTest, TheButtonOnItsOwnObjectIsTheDefaultTarget) {
    // A binding on the button's own object, with no target authored, presses that button.
    Image& image = MakeImage(canvas->transform(), "Close", {0, 300}, {200, 80});
    Button& close = image.gameObject().AddComponent<Button>();
    int clicks = 0;
    close.onClick().AddListener([&] { ++clicks; });
    LMC_KeyBind& binding = image.gameObject().AddComponent<LMC_KeyBind>();
    EXPECT_EQ(binding.targetButton(), &close);
    // Keeps the default target and changes the key alone, so Escape presses Close while Return
    // stays with the binding made in SetUp.
    binding.SetBinding(binding.targetButton(), Key::Escape);
    Input::BeginFrame();
    Input::KeyDown(Key::Escape);
    Input::KeyUp(Key::Escape);
    Frame();
    EXPECT_EQ(clicks, 1);
}

namespace {

// One rich-text label with a link component, on a headless system service that records the
// addresses it is asked to open.
class HyperlinkTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        auto services = std::make_unique<HeadlessSystemServices>();
        system = services.get();
        SystemServices::SetCurrent(std::move(services));
        Canvas& canvas = MakeCanvas();
        RectTransform& rect = MakeRect(canvas.transform(), "Legal", {0, 0}, {640, 120});
        label = &rect.gameObject().AddComponent<Text>();
        label->SetFontSize(40);
        // Upper-left alignment and the size of 40 fix where the first word is drawn, which Click
        // relies on for its offsets.
        label->SetAlignment(TextAnchor::UpperLeft);
        // Link tags are markup, so they count as links only with rich text on.
        label->SetRichText(true);
        rect.gameObject().AddComponent<LMC_HyperlinkUI>();
        Frame();
    }
    void TearDown() override {
        // The service is destroyed here, so the system pointer must not be used afterwards.
        SystemServices::SetCurrent(nullptr);
        UITest::TearDown();
    }
    /// A click on the first characters of the label's first line, or far right of them.
    void Click(bool onFirstWord) {
        std::array<Vec2, 4> corners{};
        ASSERT_TRUE(label->rectTransform()->GetScreenCorners(corners));
        // Corner 1 is the top left and corner 2 the top right. Screen y grows upwards, so
        // subtracting 20, half the font size, lands inside the first line.
        const Vec2 topLeft = corners[1];
        const float x = onFirstWord ? topLeft.x + 12.0f : corners[2].x - 12.0f;
        TapFrame({x, topLeft.y - 20.0f});
    }
    HeadlessSystemServices* system = nullptr;
    Text* label = nullptr;
};

}  // namespace

TEST_F(HyperlinkTest, AClickOnALinkOpensItsAddressAndOneBesideItOpensNothing) {
    label->SetText("<link=\"https://tiptoe.example/help\">Help</link> is here");
    // Lets the new text be laid out before the click, so the link is hit where it is now drawn.
    Frame();
    // The far right of the label lies beyond the short text, so this click hits the label but no
    // link.
    Click(false);
    EXPECT_TRUE(system->OpenedUrls().empty());
    Click(true);
    EXPECT_EQ(system->OpenedUrls(), (std::vector<std::string>{"https://tiptoe.example/help"}));
}

TEST_F(HyperlinkTest, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"mailto:support@tiptoe.example", true}, {"http://tiptoe.example/", true},
        {"javascript:alert(1)", false},          {"file:///etc/passwd", false},
        {"tiptoe://reset-save", false},
    };
    // The screen's notice for links that cannot be opened, built before it is enabled.
    GameObject& holder = GameObject::Create("Notice", label->transform().parent());
    holder.SetActive(false);
    GameObject& message = GameObject::Create("Message", &holder.transform());
    message.SetActive(false);
    holder.AddComponent<CommonNotice>().Configure(&message, 1.5f, true);
    holder.SetActive(true);
    for (const Case& c : cases) {
        const size_t before = system->OpenedUrls().size();
        label->SetText(std::string("<link=\"") + c.address + "\">Link</link>");
        message.SetActive(false);
        Frame();
        Log::ClearTail();
        Click(true);
        EXPECT_EQ(system->OpenedUrls().size() - before, c.opens ? 1u : 0u) << c.address;
        // A refused address says so in one line and in the notice.
        EXPECT_EQ(message.activeSelf(), !c.opens) << c.address;
        EXPECT_EQ(Log::Tail().size(), c.opens ? 0u : 1u) << c.address;
    }
}

TEST(ChangeTitleTest, EveryPlaceholderIsReplacedAndNothingElse) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Two placeholders side by side are both replaced, while a wrong case or a missing bracket
    // leaves the text untouched.
    const Case cases[] = {
        {"[[Title]] and [[Title]]", "Tiptoe Tycoon and Tiptoe Tycoon"},
        {"Welcome to [[Title]]!", "Welcome to Tiptoe Tycoon!"},
        {"[[Title]][[Title]]", "Tiptoe TycoonTiptoe Tycoon"},
        {"[[title]] [Title] [[Title]", "[[title]] [Title] [[Title]"},  // exact, case-sensitive
        {"no placeholder", "no placeholder"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LMC_ChangeTitle::Replaced(c.text, "Tiptoe Tycoon"), c.shown) << c.text;
    // A title holding the placeholder is not searched again.
    EXPECT_EQ(LMC_ChangeTitle::Replaced("[[Title]]", "[[Title]] 2"), "[[Title]] 2");
}
