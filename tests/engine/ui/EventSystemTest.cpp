#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"

using namespace engine;
using namespace uitest;

namespace {

class EventSystemTest : public UITest {
protected:
    std::vector<std::string> HitNames(Vec2 p) {
        std::vector<RaycastResult> results;
        EventSystem::current().RaycastAll(p, results);
        std::vector<std::string> names;
        for (const RaycastResult& r : results) names.push_back(r.gameObject->name());
        return names;
    }
    using Names = std::vector<std::string>;
};

// Handles press and release but no drag, so a drag that starts on the row goes up to its parent.
class RowDown : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
    ENGINE_COMPONENT(RowDown)
public:
    void OnPointerDown(PointerEventData&) override { Calls().push_back("Row.Down"); }
    void OnPointerUp(PointerEventData&) override { Calls().push_back("Row.Up"); }
};

/// Hides its own object when pressed.
class Closer : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
    ENGINE_COMPONENT(Closer)
public:
    void OnPointerDown(PointerEventData&) override { gameObject().SetActive(false); }
    // Leaves a trace if the release still reaches the object after it was hidden.
    void OnPointerUp(PointerEventData&) override { Calls().push_back("Up after close"); }
};

}  // namespace

TEST_F(EventSystemTest, RaycastIsFrontMostFirstAcrossSiblingsAndCanvases) {
    Canvas& back = MakeCanvas("Back", 0);
    MakeImage(back.transform(), "Backdrop", {0, 0}, {720, 1280});
    MakeImage(back.transform(), "First", {0, 0}, {100, 100});
    Image& second = MakeImage(back.transform(), "Second", {0, 0}, {100, 100});
    MakeImage(second.transform(), "SecondChild", {0, 0}, {50, 50});
    // Same order, later in the hierarchy: in front of "Back".
    Canvas& later = MakeCanvas("Later", 0);
    MakeImage(later.transform(), "OnLater", {0, 0}, {100, 100});
    // A higher order wins over hierarchy position.
    Canvas& front = MakeCanvas("Front", 5);
    front.transform().SetAsLastSibling();
    // First among its siblings, "Front" would be at the back by hierarchy alone, so only its order
    // of 5 can put it on top.
    front.transform().SetSiblingIndex(0);
    MakeImage(front.transform(), "OnFront", {0, 0}, {100, 100});

    EXPECT_EQ(HitNames({360, 640}),
              (Names{"OnFront", "OnLater", "SecondChild", "Second", "First", "Backdrop"}));
    // 40 units above the centre is inside the 100-unit images, which reach 50, but outside the
    // 50-unit child, which reaches 25.
    EXPECT_EQ(HitNames({360, 680}), (Names{"OnFront", "OnLater", "Second", "First", "Backdrop"}));
    EXPECT_EQ(HitNames({10, 10}), (Names{"Backdrop"}));
}

TEST_F(EventSystemTest, RaycastSkipsWhatCannotBeHit) {
    Canvas& canvas = MakeCanvas();
    // All of these share one spot, so any that could wrongly be hit would appear next to "Shown".
    MakeImage(canvas.transform(), "Shown", {0, 0}, {100, 100});
    MakeImage(canvas.transform(), "Disabled", {0, 0}, {100, 100}).SetEnabled(false);
    MakeImage(canvas.transform(), "NotATarget", {0, 0}, {100, 100}).SetRaycastTarget(false);
    Image& grouped = MakeImage(canvas.transform(), "PassThrough", {0, 0}, {100, 100});
    grouped.gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    MakeImage(canvas.transform(), "Inactive", {0, 0}, {100, 100}).gameObject().SetActive(false);
    // Inside a 100-unit viewport: the half that sticks out is clipped away.
    Image& viewport = MakeImage(canvas.transform(), "Viewport", {0, -300}, {100, 100});
    viewport.gameObject().AddComponent<RectMask>();
    // The viewport spans y 290 to 390 and the row y 340 to 440. At 380 both are hit; at 400 there
    // is only the clipped part of the row, so nothing is.
    MakeImage(viewport.transform(), "Row", {0, 50}, {100, 100});

    EXPECT_EQ(HitNames({360, 640}), (Names{"Shown"}));
    EXPECT_EQ(HitNames({360, 340 + 40}), (Names{"Row", "Viewport"}));
    EXPECT_EQ(HitNames({360, 340 + 60}), (Names{}));
}

TEST_F(EventSystemTest, ClickOnlyWhenDownAndUpHitTheSameObject) {
    Canvas& canvas = MakeCanvas();
    Image& a = MakeImage(canvas.transform(), "A", {-200, 0}, {100, 100});
    Image& b = MakeImage(canvas.transform(), "B", {200, 0}, {100, 100});
    a.gameObject().AddComponent<ClickProbe>();
    b.gameObject().AddComponent<ClickProbe>();
    // A label child without handlers passes the click to its parent.
    MakeImage(a.transform(), "Label", {0, 0}, {50, 50});
    EventSystem& es = EventSystem::current();

    // Pressed on A and released on B: neither gets a click.
    es.ProcessPointerDown({160, 640});
    es.ProcessPointerUp({560, 640});
    EXPECT_EQ(Calls(), (Names{}));

    es.ProcessPointerDown({160, 640});
    // The release is 20 px to the left but still on A, so moving within the object does not cost
    // the click.
    es.ProcessPointerUp({140, 650});
    EXPECT_EQ(Calls(), (Names{"A.Click"}));

    // Through the frames: a press and release fed in one frame arrive in two, in order.
    Calls().clear();
    TapFrame({560, 640});
    EXPECT_EQ(Calls(), (Names{"B.Click"}));
}

TEST_F(EventSystemTest, CoveredReceiverGetsNothing) {
    Canvas& canvas = MakeCanvas();
    Image& button = MakeImage(canvas.transform(), "Button", {0, 0}, {200, 100});
    button.gameObject().AddComponent<Probe>();
    // Has no handlers, yet as the later sibling it covers the button. An unhandled event goes up
    // to parents, not through to what lies behind.
    MakeImage(canvas.transform(), "Blocker", {0, 0}, {720, 1280});
    TapFrame({360, 640});
    EXPECT_EQ(Calls(), (Names{}));
    EXPECT_EQ(EventSystem::current().pointer().pointerPressRaycast.gameObject->name(), "Blocker");
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndTakesThePressOver) {
    Canvas& canvas = MakeCanvas();
    Image& list = MakeImage(canvas.transform(), "List", {0, 0}, {400, 400});
    list.gameObject().AddComponent<Probe>();
    // Spans y 615 to 665, so the release at 660 is still on the row. The missing click is thus due
    // to the drag and not to where the pointer was lifted.
    Image& row = MakeImage(list.transform(), "Row", {0, 0}, {400, 50});
    row.gameObject().AddComponent<ClickProbe>();
    // The row takes presses and clicks; drags go to the list.
    row.gameObject().AddComponent<RowDown>();
    EventSystem& es = EventSystem::current();

    es.ProcessPointerDown({360, 640});
    es.ProcessPointerMove({360, 646});  // 6 px: still a press
    EXPECT_EQ(Calls(), (Names{"Row.Down"}));
    es.ProcessPointerMove({360, 652});  // 12 px: a drag
    es.ProcessPointerMove({360, 660});
    es.ProcessPointerUp({360, 660});
    // Crossing the threshold does three things in one move: the list begins the drag, the row gets
    // its release early, and the list gets its first drag step. The real release then only ends
    // the drag.
    EXPECT_EQ(Calls(), (Names{"Row.Down", "List.BeginDrag", "Row.Up", "List.Drag", "List.Drag",
                              "List.EndDrag"}));

    // Pressing the list itself: it keeps the press through the drag and clicks if released on
    // itself (what a drum picker on a scroll view relies on).
    Calls().clear();
    // Inside the list, which reaches up to y 840, but above the row.
    es.ProcessPointerDown({360, 800});
    es.ProcessPointerMove({360, 760});
    es.ProcessPointerUp({360, 760});
    // Press and drag belong to the same object here, so there is no early release. Up and click
    // come when the pointer is lifted, before the drag ends.
    EXPECT_EQ(Calls(), (Names{"List.Down", "List.BeginDrag", "List.Drag", "List.Up", "List.Click",
                              "List.EndDrag"}));
}

TEST_F(EventSystemTest, HandlerMayDeactivateItselfDuringTheEvent) {
    Canvas& canvas = MakeCanvas();
    Image& panel = MakeImage(canvas.transform(), "Panel", {0, 0}, {200, 200});
    panel.gameObject().AddComponent<Closer>();
    // Press and release fall in one frame, so the release is handled right after the panel has
    // hidden itself.
    TapFrame({360, 640});
    EXPECT_FALSE(panel.gameObject().activeSelf());
    // An inactive object gets neither the rest of the gesture nor later hits.
    EXPECT_EQ(Calls(), (Names{}));
    EXPECT_EQ(HitNames({360, 640}), (Names{}));
}

// Taps between frames map through the canvas of the screen as it is now, also when the screen
// changed size since the last frame, and back again.
TEST_F(EventSystemTest, RaycastsFollowTheScreenSizeBetweenFrames) {
    Canvas& canvas = MakeCanvas();
    MakeImage(canvas.transform(), "Corner", {-310, 590}, {100, 100});
    Frame();
    struct Case {
        int width, height;
        Vec2 inside, outside;
    };
    const Case cases[] = {
        {720, 1280, {50, 1230}, {150, 1230}},
        {360, 640, {25, 615}, {50, 1230}},
        {1440, 2560, {100, 2460}, {25, 615}},
        {720, 1280, {50, 1230}, {100, 2460}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Display::SetScreenSize(c.width, c.height);
        EXPECT_EQ(HitNames(c.inside), (Names{"Corner"}));
        EXPECT_EQ(HitNames(c.outside), (Names{}));
    }
}
