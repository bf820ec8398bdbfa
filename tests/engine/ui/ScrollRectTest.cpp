#include <gtest/gtest.h>

#include <cmath>

#include "UITestUtil.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using namespace uitest;

namespace {

/// What a drum picker on a scroll view's object hears.
class DragListener : public Behaviour, public IBeginDragHandler, public IEndDragHandler {
    ENGINE_COMPONENT(DragListener)
public:
    void OnBeginDrag(PointerEventData&) override { Calls().push_back("BeginDrag"); }
    void OnEndDrag(PointerEventData&) override { Calls().push_back("EndDrag"); }
};

// A 300-unit-high view over 20 rows of 50: content 1000 high, top-anchored like a list.
class ScrollRectTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Canvas& canvas = MakeCanvas();
        Image& view = MakeImage(canvas.transform(), "Scroll View", {0, 0}, {400, 300});
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        view.gameObject().AddComponent<RectMask>();
        content = &MakeRect(view.transform(), "Content", {0, 0}, {0, 1000}, {0, 1}, {0.5f, 1});
        content->SetAnchors({0, 1}, {1, 1});
        for (int i = 0; i < 20; ++i) {
            RectTransform& row = MakeRect(content->transform(), "Row " + std::to_string(i),
                                          {0, -50.0f * i}, {0, 50}, {0, 1}, {0.5f, 1});
            row.SetAnchors({0, 1}, {1, 1});
            row.gameObject().AddComponent<Image>();
        }
        scroll->SetContent(content);
        Frame();
    }
    /// Runs frames of 1/60 s until `done` or `limit` frames; returns the frames run.
    template <class Fn>
    int FramesUntil(Fn done, int limit = 600) {
        int n = 0;
        while (n < limit && !done()) {
            Input::BeginFrame();
            Frame();
            ++n;
        }
        return n;
    }
    void DragFrame(Vec2 p) {
        Input::BeginFrame();
        Input::PointerMove(p);
        Frame();
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

}  // namespace

TEST_F(ScrollRectTest, NormalizedPositionMapsToContentOffset) {
    // At rest at the top end.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    // 700 units of scroll range: 0.5 puts the content 350 up, 0 puts its bottom at the view's.
    struct Case {
        float normalized, anchoredY;
    };
    for (const Case c : {Case{0.5f, 350}, Case{0.0f, 700}, Case{1.0f, 0}, Case{0.25f, 525}}) {
        scroll->SetVerticalNormalizedPosition(c.normalized);
        EXPECT_NEAR(content->anchoredPosition().y, c.anchoredY, 1e-3f) << c.normalized;
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.normalized, 1e-5f);
    }
    // And back: placing the content reads as its position.
    content->SetAnchoredPosition({0, 140});
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.8f, 1e-5f);
}

TEST_F(ScrollRectTest, FlickKeepsMovingThenSlowsAndStops) {
    scroll->gameObject().AddComponent<DragListener>();
    Input::BeginFrame();
    Input::PointerDown({360, 600});
    Frame();
    // Upward at 20 px a frame: 1200 units per second.
    for (int i = 1; i <= 6; ++i) DragFrame({360, 600.0f + 20.0f * i});
    EXPECT_TRUE(scroll->dragging());
    const float during = scroll->velocity().y;
    EXPECT_GT(during, 600.0f);
    EXPECT_LE(during, 1200.0f + 1e-3f);
    Input::BeginFrame();
    Input::PointerUp();
    Frame();
    EXPECT_FALSE(scroll->dragging());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"BeginDrag", "EndDrag"}));

    const float released = content->anchoredPosition().y;
    float previousSpeed = scroll->velocity().y;
    EXPECT_GT(previousSpeed, 0.0f);
    // The speed only ever falls, and the content keeps going the same way.
    int frames = FramesUntil([&] {
        const float v = scroll->velocity().y;
        EXPECT_LE(v, previousSpeed + 1e-3f);
        previousSpeed = v;
        return v == 0.0f;
    });
    EXPECT_LT(frames, 600);
    EXPECT_GT(content->anchoredPosition().y, released);
    // A flick of this size does not reach the bottom end: no spring is involved.
    EXPECT_LT(content->anchoredPosition().y, 700.0f);
    const float stopped = content->anchoredPosition().y;
    FramesUntil([] { return false; }, 10);
    EXPECT_EQ(content->anchoredPosition().y, stopped);
}

TEST_F(ScrollRectTest, PulledPastTheTopItResistsAndSpringsBack) {
    Input::BeginFrame();
    Input::PointerDown({360, 700});
    Frame();
    DragFrame({360, 650});
    DragFrame({360, 500});  // 200 down past the top end
    const float shown = content->anchoredPosition().y;
    EXPECT_LT(shown, 0.0f);
    EXPECT_GT(shown, -200.0f + 10.0f);  // resisted
    EXPECT_GT(scroll->verticalNormalizedPosition(), 1.0f);
    Input::BeginFrame();
    Input::PointerUp();
    Frame();
    const int frames =
        FramesUntil([&] { return std::abs(content->anchoredPosition().y) < 1e-3f; }, 120);
    EXPECT_LT(frames, 60);  // about the elasticity's 0.1 s, with a tail
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    EXPECT_EQ(scroll->velocity().y, 0.0f);
}

TEST_F(ScrollRectTest, PressOnAMovingListStopsIt) {
    scroll->SetVelocity({0, 800});
    Frame();
    EXPECT_GT(scroll->velocity().y, 0.0f);
    Input::BeginFrame();
    Input::PointerDown({360, 640});
    Frame();
    EXPECT_EQ(scroll->velocity().y, 0.0f);
}

// The wheel over the view moves the content a notch at a time, never past its ends; a notch
// away from the user shows what lies above.
TEST_F(ScrollRectTest, TheWheelScrollsByNotchesWithinTheContent) {
    const auto wheel = [this](float notches, Vec2 at = {360, 640}) {
        Input::BeginFrame();
        Input::PointerMove(at);
        Input::Wheel(notches);
        Frame();
        return content->anchoredPosition().y;
    };
    EXPECT_FLOAT_EQ(wheel(-2.0f), 2.0f * scroll->scrollSensitivity());
    EXPECT_FLOAT_EQ(wheel(1.0f), scroll->scrollSensitivity());
    EXPECT_FLOAT_EQ(wheel(5.0f), 0.0f) << "held at the top";
    EXPECT_FLOAT_EQ(wheel(-100.0f), 700.0f) << "held at the bottom";
    EXPECT_FLOAT_EQ(wheel(1.0f, {20, 20}), 700.0f) << "the wheel elsewhere leaves it";
    scroll->SetScrollSensitivity(0.0f);
    EXPECT_FLOAT_EQ(wheel(1.0f), 700.0f) << "a view that leaves the wheel to another handler";
}
