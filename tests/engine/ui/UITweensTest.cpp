/*
 * Runs UI tweens through whole engine frames and checks the values they leave on rects, canvas
 * groups and images. Each test builds a small scene, runs one frame before starting its tweens,
 * then steps time in fixed frames of 1/60 s, so elapsed time follows from the frame count alone.
 */
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"

using namespace engine;
using namespace uitest;

namespace {

class UITweensTest : public UITest {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

}  // namespace

TEST_F(UITweensTest, RectGroupAndImageTweensReachTheirEndValues) {
    Canvas& canvas = MakeCanvas();
    CanvasGroup& group = canvas.gameObject().AddComponent<CanvasGroup>();
    Image& logo = MakeImage(canvas.transform(), "Logo", {-500, 0}, {200, 100});
    RectTransform& rt = *logo.rectTransform();
    Frame();

    bool done = false;
    UITween::AnchorPos(rt, {0, 40}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    UITween::Fade(group, 0.0f, 0.5f);
    UITween::Color(logo, {1, 0, 0, 1}, 0.5f).SetEase(Ease::Linear);
    Frames(15);  // a quarter second: half way, linearly
    // Half of -500 to 0 is -250, half of 0 to 40 is 20, and green is half way down to 0.
    EXPECT_NEAR(rt.anchoredPosition().x, -250, 1.0f);
    EXPECT_NEAR(rt.anchoredPosition().y, 20, 0.2f);
    EXPECT_NEAR(logo.color().g, 0.5f, 0.01f);
    // 15 + 16 is 31 frames, one more than the 30 that 0.5 s needs, so rounding in the summed steps
    // cannot leave a tween just short of its end.
    Frames(16);
    EXPECT_TRUE(done);
    EXPECT_EQ(rt.anchoredPosition(), Vec2(0, 40));
    EXPECT_EQ(group.alpha(), 0.0f);
    EXPECT_EQ(logo.color(), (Color{1, 0, 0, 1}));
    // Drawn where the tween left it.
    Vec2 c;
    ASSERT_TRUE(rt.ScreenCenter(c));
    // The screen centre is (360, 640), and the anchored offset of 40 raises y to 680.
    EXPECT_NEAR(c.x, 360, 1e-3f);
    EXPECT_NEAR(c.y, 680, 1e-3f);
}

TEST_F(UITweensTest, LocalMoveSlidesALogoToItsRestingPlace) {
    Canvas& canvas = MakeCanvas();
    RectTransform& logo = MakeRect(canvas.transform(), "ClearLogo", {0, 0}, {400, 120});
    Frame();
    logo.SetLocalPosition({-720, 0, 0});
    UITween::LocalMoveX(logo, 0.0f, 0.3f);
    // 0.3 s is 18 frames; two spare ones let the exact comparisons below hold.
    Frames(20);
    EXPECT_EQ(logo.localPosition().x, 0.0f);
    EXPECT_EQ(logo.anchoredPosition(), Vec2(0, 0));
}

TEST_F(UITweensTest, TweenDiesWithItsComponent) {
    Canvas& canvas = MakeCanvas();
    Image& img = MakeImage(canvas.transform(), "Flash", {0, 0}, {10, 10});
    Frame();
    bool completed = false;
    UITween::Fade(img, 0.0f, 1.0f).OnComplete([&] { completed = true; });
    Frame();
    Destroy(img.gameObject());
    // 70 frames outlast the 60 of the one-second fade, so a tween still alive would have called
    // back by now.
    Frames(70);
    EXPECT_FALSE(completed);
}
