#include <gtest/gtest.h>

#include "UITestUtil.h"

using namespace engine;
using namespace uitest;

namespace {

Rect ScreenRect(const RectTransform& rt) {
    std::array<Vec2, 4> c;
    EXPECT_TRUE(rt.GetScreenCorners(c));
    return Rect::FromMinMax(c[0], c[2]);
}

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

class RectTransformTest : public UITest {};

}  // namespace

// A header stretched along the top, an inset child inside it and a button anchored to the bottom
// centre keep their places on other screens; the scaler's match decides the canvas size.
TEST_F(RectTransformTest, AnchoredLayoutFollowsTheScreen) {
    struct Case {
        int width, height;
        float match;
        Rect header, inset, button;  // screen pixels
    };
    const Case cases[] = {
        {720, 1280, 0.0f, {0, 1180, 720, 100}, {10, 1190, 700, 80}, {260, 40, 200, 80}},
        // Same aspect, bigger: everything scales by 1.5.
        {1080, 1920, 0.0f, {0, 1770, 1080, 150}, {15, 1785, 1050, 120}, {390, 60, 300, 120}},
        // Wider, matching the width: scale 2, the canvas is 720 × 640 units.
        {1440, 1280, 0.0f, {0, 1080, 1440, 200}, {20, 1100, 1400, 160}, {520, 80, 400, 160}},
        // Same screen matching the height: scale 1, the canvas is 1440 × 1280 units.
        {1440, 1280, 1.0f, {0, 1180, 1440, 100}, {10, 1190, 1420, 80}, {620, 40, 200, 80}},
    };
    Canvas& canvas = MakeCanvas();
    Transform& root = canvas.transform();
    RectTransform& header = MakeRect(root, "Header", {0, 0}, {0, 100}, {0, 1}, {0.5f, 1});
    header.SetAnchors({0, 1}, {1, 1});
    RectTransform& inset = MakeRect(header.transform(), "Inset", {0, 0}, {-20, -20});
    inset.SetAnchors({0, 0}, {1, 1});
    RectTransform& button = MakeRect(root, "Button", {0, 40}, {200, 80}, {0.5f, 0}, {0.5f, 0});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                     std::to_string(c.match));
        Display::SetScreenSize(c.width, c.height);
        canvas.gameObject().GetComponent<CanvasScaler>()->SetMatchWidthOrHeight(c.match);
        Frame();
        ExpectRect(ScreenRect(header), c.header);
        ExpectRect(ScreenRect(inset), c.inset);
        ExpectRect(ScreenRect(button), c.button);
    }
}

// The joystick's placement: a bottom-left-pivoted parent covering the 720 × 1280 reference space,
// a child placed by local position, which the anchored position then reports.
TEST_F(RectTransformTest, LocalPositionAndAnchoredPositionAgree) {
    Canvas& canvas = MakeCanvas();
    RectTransform& area = MakeRect(canvas.transform(), "Area", {0, 0}, {0, 0}, {0, 0}, {0, 0});
    area.SetAnchors({0, 0}, {1, 1});
    RectTransform& base = MakeRect(area.transform(), "Base", {0, 0}, {200, 200}, {0, 0});
    Frame();

    base.SetLocalPosition({100, 300, 0});
    EXPECT_EQ(base.anchoredPosition(), Vec2(100, 300));
    Frame();
    Vec2 centre;
    ASSERT_TRUE(base.ScreenCenter(centre));
    EXPECT_NEAR(centre.x, 100, 1e-3f);
    EXPECT_NEAR(centre.y, 300, 1e-3f);

    // A tween moving the engine Transform is honoured as well.
    base.transform().SetLocalPosition({400, 500, 0});
    Frame();
    EXPECT_EQ(base.anchoredPosition(), Vec2(400, 500));
    EXPECT_EQ(base.transform().localPosition(), Vec3(400, 500, 0));

    // And the other way round: the anchored position moves the Transform at once.
    base.SetAnchoredPosition({10, 20});
    EXPECT_EQ(base.transform().localPosition(), Vec3(10, 20, 0));
}

// An element hidden since it was built has never been laid out; its local position still says
// where it stands, so moving it along x keeps the authored y.
TEST_F(RectTransformTest, ANeverLaidOutElementReadsItsAuthoredPlace) {
    Canvas& canvas = MakeCanvas();
    RectTransform& area = MakeRect(canvas.transform(), "Area", {0, 0}, {0, 0}, {0, 0}, {0, 0});
    area.SetAnchors({0, 0}, {1, 1});
    RectTransform& logo = MakeRect(area.transform(), "Logo", {0, 260}, {640, 233});
    logo.gameObject().SetActive(false);
    Frame();

    // The area's pivot is its bottom-left corner, so the centre anchors lie at (360, 640).
    EXPECT_EQ(logo.localPosition(), Vec3(360, 900, 0));
    const Vec3 at = logo.localPosition();
    logo.SetLocalPosition({at.x - 700, at.y, 0});
    logo.gameObject().SetActive(true);
    Frame();
    EXPECT_EQ(logo.anchoredPosition(), Vec2(-700, 260));
    EXPECT_EQ(logo.localPosition(), Vec3(-340, 900, 0));
}

TEST_F(RectTransformTest, RecomputedOnlyWhenSomethingChanged) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect(canvas.transform(), "Panel", {0, 0}, {0, 0});
    panel.SetAnchors({0, 0}, {1, 1});
    RectTransform& label = MakeRect(panel.transform(), "Label", {0, 0}, {100, 50});
    Frame();
    const uint64_t panelVersion = panel.rectVersion();
    const uint64_t labelVersion = label.rectVersion();
    Frame();
    EXPECT_EQ(panel.rectVersion(), panelVersion);
    EXPECT_EQ(label.rectVersion(), labelVersion);

    // A new screen size resizes the stretched panel; the fixed-size label keeps its rect.
    Display::SetScreenSize(720, 1000);
    Frame();
    EXPECT_NE(panel.rectVersion(), panelVersion);
    EXPECT_EQ(label.rectVersion(), labelVersion);
    EXPECT_NEAR(panel.size().y, 1000, 1e-3f);
}

// Rotation and scale come from the engine Transform and apply around the pivot.
TEST_F(RectTransformTest, RotationAndScaleApplyAroundThePivot) {
    Canvas& canvas = MakeCanvas();
    RectTransform& bar =
        MakeRect(canvas.transform(), "Bar", {0, 0}, {200, 20}, {0.5f, 0.5f}, {0, 0.5f});
    bar.transform().SetLocalEulerAngles({0, 0, 90});
    bar.transform().SetLocalScale({0.5f, 1, 1});
    Frame();
    const Rect r = ScreenRect(bar);
    // 200 long at scale 0.5 is 100, turned upright from the screen centre.
    EXPECT_NEAR(std::min(r.y, r.yMax()), 640, 1e-2f);
    EXPECT_NEAR(std::abs(r.height), 100, 1e-2f);
    EXPECT_TRUE(bar.ContainsScreenPoint({360, 700}));
    EXPECT_FALSE(bar.ContainsScreenPoint({420, 650}));
}
