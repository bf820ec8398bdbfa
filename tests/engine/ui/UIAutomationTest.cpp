/*
 * Checks tapping a UI object by name through the pointer events and raycasts that real input uses:
 * a reachable object is clicked, while a covered, hidden or unknown one is refused with a message.
 * The fixture builds one button whose listener counts clicks, and Tap runs the frames that a press
 * and its release need, so the tests can read the count or the error straight afterwards.
 */
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIAutomation.h"

using namespace engine;
using namespace uitest;

namespace {

class UIAutomationTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Canvas& canvas = MakeCanvas();
        Image& img = MakeImage(canvas.transform(), "NextButton", {0, 0}, {240, 90});
        button = &img.gameObject().AddComponent<Button>();
        button->onClick().AddListener([this] { ++clicks; });
        // Centred on the button, so the label is the first hit at the button's middle; a child in
        // front must not count as covering its parent.
        MakeImage(img.transform(), "Label", {0, 0}, {200, 60});
        Frame();
    }
    bool Tap(const char* name, std::string& error) {
        Input::BeginFrame();
        const bool ok = TapObjectByName(name, error);
        Frame();
        Frame();  // the release counts in the frame after the press
        return ok;
    }
    Button* button = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(UIAutomationTest, TapPressesTheNamedButtonThroughTheEventPath) {
    std::string error;
    EXPECT_TRUE(Tap("NextButton", error)) << error;
    EXPECT_EQ(clicks, 1);
    // Its label child is the front-most hit; the button still gets the click.
    EXPECT_TRUE(Tap("Label", error)) << error;
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIAutomationTest, CoveredOrMissingObjectsFailWithOneLine) {
    std::string error;
    Canvas& dialog = MakeCanvas("Dialog", 1);
    MakeImage(dialog.transform(), "Blocker", {0, 0}, {720, 1280});
    Frame();
    EXPECT_FALSE(Tap("NextButton", error));
    EXPECT_EQ(error, "tap @NextButton: covered by 'Blocker' at (360, 640)");
    EXPECT_EQ(clicks, 0);

    // With the blocker gone, only the button's own inactive state can refuse the tap.
    dialog.gameObject().SetActive(false);
    button->gameObject().SetActive(false);
    EXPECT_FALSE(Tap("NextButton", error));
    EXPECT_EQ(error, "tap @NextButton: no active UI object of that name is shown");
    EXPECT_FALSE(Tap("Nobody", error));
    EXPECT_EQ(error, "tap @Nobody: no active UI object of that name is shown");
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST_F(UIAutomationTest, MessagesUseReferencePixelsOnAnyScreen) {
    // 450 / 720 = 0.625 puts the button's centre at pixel (225, 400); the message divides that
    // back to (360, 640).
    Display::SetScreenSize(450, 800);
    Canvas& dialog = MakeCanvas("Dialog", 1);
    MakeImage(dialog.transform(), "Blocker", {0, 0}, {720, 1280});
    Frame();
    std::string error;
    EXPECT_FALSE(Tap("NextButton", error));
    EXPECT_EQ(error, "tap @NextButton: covered by 'Blocker' at (360, 640)");
}
