/*
 * Drives buttons, toggles and sliders with fed pointer and key input, so a tap has to pass through
 * the raycast and the event system before a listener runs. The controls of a test share one
 * canvas, made on first use, where a later sibling lies in front of an earlier one. A control
 * centred at {0, 0} is hit by a tap at {360, 640}, the middle of the 720 x 1280 screen. The checks
 * read listener counts, tints and rect sizes after the frames have run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UITestUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using namespace uitest;

namespace {

class ControlsTest : public UITest {
protected:
    // The Image goes on the same object as the Button: it gives the tap something to hit, and the
    // tests read targetGraphic() without ever assigning one.
    Button& MakeButton(const std::string& name, Vec2 center) {
        Image& img = MakeImage(canvas().transform(), name, center, {200, 80});
        return img.gameObject().AddComponent<Button>();
    }
    Canvas& canvas() {
        if (!m_canvas) m_canvas = &MakeCanvas();
        return *m_canvas;
    }
    // Null until the first canvas() call. Googletest builds a new fixture for each test, so the
    // pointer never carries over to the next one.
    Canvas* m_canvas = nullptr;
};

}  // namespace

TEST_F(ControlsTest, RemoveAllListenersLeavesOnlyTheNewOne) {
    Button& next = MakeButton("Next", {0, 0});
    int first = 0, second = 0;
    // Both old listeners add to the same counter, so either one surviving the removal would show
    // up in it.
    next.onClick().AddListener([&] { ++first; });
    next.onClick().AddListener([&] { ++first; });
    next.onClick().RemoveAllListeners();
    next.onClick().AddListener([&] { ++second; });
    TapFrame({360, 640});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The listener stays bound: a second tap runs it again.
    TapFrame({360, 640});
    EXPECT_EQ(second, 2);
}

TEST_F(ControlsTest, ListenerMayRebindDuringTheClick) {
    Button& back = MakeButton("Back", {0, 0});
    std::vector<int> ran;
    // The closure goes on using its captures after removing itself, so the event has to keep a
    // running listener alive. The listener added here must wait for the next click: run within the
    // same one, it would make the result {1, 2, 2}.
    back.onClick().AddListener([&] {
        ran.push_back(1);
        back.onClick().RemoveAllListeners();
        back.onClick().AddListener([&] { ran.push_back(2); });
    });
    TapFrame({360, 640});
    TapFrame({360, 640});
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(ControlsTest, NotInteractableButtonBlocksButDoesNotClickAndShowsItsTint) {
    Button& under = MakeButton("Under", {0, 0});
    // Made second with the same rect, so it covers "Under" completely and takes the tap.
    Button& over = MakeButton("Over", {0, 0});
    int underClicks = 0, overClicks = 0;
    under.onClick().AddListener([&] { ++underClicks; });
    over.onClick().AddListener([&] { ++overClicks; });
    over.SetInteractable(false);
    TapFrame({360, 640});
    // Zero here shows that a button that is not interactable still stops the tap instead of
    // letting it through to the one below.
    EXPECT_EQ(underClicks, 0);
    EXPECT_EQ(overClicks, 0);
    EXPECT_EQ(over.targetGraphic()->tint(), over.colors().disabledColor);

    // The button's own flag is on again, so from here only the group can hold the click back. Both
    // have to allow it.
    over.SetInteractable(true);
    // A canvas group above can take the interaction away as well.
    over.gameObject().AddComponent<CanvasGroup>().SetInteractable(false);
    TapFrame({360, 640});
    EXPECT_EQ(overClicks, 0);

    over.gameObject().GetComponent<CanvasGroup>()->SetInteractable(true);
    // Press and release go in separate frames so that the pressed tint can be read between them.
    // TapFrame would only show the state after the release.
    Input::BeginFrame();
    Input::PointerDown({360, 640});
    Frame();
    EXPECT_EQ(over.targetGraphic()->tint(), over.colors().pressedColor);
    Input::BeginFrame();
    Input::PointerUp();
    Frame();
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(over.targetGraphic()->tint(), over.colors().normalColor);
}

TEST_F(ControlsTest, AGroupAboveTakesTheInteractionAwayOnlyWhileItIsEnabled) {
    Button& button = MakeButton("Button", {0, 0});
    RectTransform& panel = MakeRect(canvas().transform(), "Panel", {0, 0}, {720, 1280});
    // MakeButton parents to the canvas, so the button is moved under the panel afterwards. The
    // panel is centred and as large as the canvas, which keeps the button under the tap at {360,
    // 640}.
    button.transform().SetParent(&panel.transform(), false);
    int clicks = 0;
    button.onClick().AddListener([&] { ++clicks; });
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    // The steps build on each other and must stay in this order: "group enabled again" blocks only
    // because the group's interactable flag is still false from before the loop.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool clicks;
    } steps[] = {
        {"blocking", [] {}, false},
        {"group disabled", [&] { group.SetEnabled(false); }, true},
        {"group enabled again", [&] { group.SetEnabled(true); }, false},
        {"panel hidden and shown",
         [&] {
             // Going inactive and active again must not make the button forget the group above it.
             panel.gameObject().SetActive(false);
             panel.gameObject().SetActive(true);
         },
         false},
        {"group allows", [&] { group.SetInteractable(true); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        // The counter runs on through all steps, so each one compares with its own starting value.
        // The two allowed steps take it to 1 and then 2.
        const int before = clicks;
        TapFrame({360, 640});
        EXPECT_EQ(clicks > before, step.clicks) << step.what;
        EXPECT_EQ(button.targetGraphic()->tint(),
                  step.clicks ? button.colors().normalColor : button.colors().disabledColor)
            << step.what;
    }
}

TEST_F(ControlsTest, SelectedButtonClicksOnReturn) {
    Button& ok = MakeButton("Ok", {0, 0});
    int clicks = 0;
    ok.onClick().AddListener([&] { ++clicks; });
    // This tap counts as the first click and also leaves the button selected, which is what sends
    // the Return key to it.
    TapFrame({360, 640});
    Input::BeginFrame();
    // Down and up arrive within one frame, and the key press must still count as one click, making
    // two in total.
    Input::KeyDown(Key::Return);
    Input::KeyUp(Key::Return);
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, ToggleFlipsAndReportsEachChange) {
    Image& box = MakeImage(canvas().transform(), "Sound", {0, 0}, {80, 80});
    Image& mark = MakeImage(box.transform(), "Check", {0, 0}, {60, 60});
    Toggle& toggle = box.gameObject().AddComponent<Toggle>();
    toggle.SetGraphic(&mark);
    std::vector<bool> changes;
    toggle.onValueChanged().AddListener([&](bool on) { changes.push_back(on); });
    TapFrame({360, 640});
    // The toggle starts on, so the first tap turns it off, and the graphic set as its mark is
    // disabled along with it.
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(mark.enabled());
    toggle.SetIsOn(false);  // no change, no report
    // Turns the toggle back on silently, so the next tap switches it off again. A report from this
    // call would make the list {false, true, false}.
    toggle.SetIsOnWithoutNotify(true);
    TapFrame({360, 640});
    EXPECT_EQ(changes, (std::vector<bool>{false, false}));
}

TEST_F(ControlsTest, SliderKeepsItsValueInRange) {
    Image& track = MakeImage(canvas().transform(), "Bar", {0, 0}, {400, 40});
    RectTransform& fillArea = MakeRect(track.transform(), "Fill Area", {0, 0}, {0, 0});
    fillArea.Stretch();
    Image& fill = MakeImage(fillArea.transform(), "Fill", {0, 0}, {0, 0});
    // With no size of its own, the fill gets its width from the slider alone, so the widths
    // checked below are exact shares of the 400-unit bar.
    fill.rectTransform()->SetSizeDelta({0, 0});
    Slider& slider = track.gameObject().AddComponent<Slider>();
    slider.SetFillRect(fill.rectTransform());
    std::vector<float> changes;
    slider.onValueChanged().AddListener([&](float v) { changes.push_back(v); });

    struct Case {
        float min, max, set, expected;
    };
    // All cases run on the same slider. The last one starts with the value 3 left by the case
    // before, so NAN must give the minimum 0, not keep the old value. Comparisons with NAN are
    // false, so a plain clamp could let it through.
    const Case cases[] = {
        {0, 10, 5, 5}, {0, 10, 12, 10}, {0, 10, -3, 0}, {2, 4, 3, 3}, {0, 10, NAN, 0}};
    for (const Case& c : cases) {
        slider.SetMinValue(c.min);
        slider.SetMaxValue(c.max);
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
    }
    // Lowering the maximum below the value pulls the value down and reports it.
    slider.SetMinValue(0);
    slider.SetMaxValue(100);
    slider.SetValue(80);
    // The calls above have reported changes of their own. Clearing the list leaves only what
    // lowering the maximum causes, the single report of 50.
    changes.clear();
    slider.SetMaxValue(50);
    EXPECT_EQ(slider.value(), 50);
    EXPECT_EQ(changes, (std::vector<float>{50}));
    Frame();
    // The value 50 is now the maximum, so the fill spans the whole bar.
    EXPECT_NEAR(fill.rectTransform()->size().x, 400, 1e-3f);

    slider.SetValue(25);
    Frame();
    // 25 of 50 is half the range, hence half of 400.
    EXPECT_NEAR(fill.rectTransform()->size().x, 200, 1e-3f);

    // A press on the track sets the value under the finger: 3/4 along the 400-unit bar.
    TapFrame({360 + 100, 640});
    // The bar covers screen x from 160 to 560, so the press at 460 lies 300 units in: 300 / 400 =
    // 0.75, and 0.75 of the range 0..50 is 37.5.
    EXPECT_NEAR(slider.value(), 37.5f, 1e-3f);
}
