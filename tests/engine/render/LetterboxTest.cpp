#include <gtest/gtest.h>

#include "engine/render/Letterbox.h"

using namespace engine;

TEST(LetterboxTest, FitsThePictureCentredWithBars) {
    struct Case {
        int sw, sh, dw, dh;
        PixelRect expected;
    };
    const Case cases[] = {
        {720, 1280, 450, 800, {0, 0, 450, 800}},     // same aspect, smaller
        {720, 1280, 900, 1600, {0, 0, 900, 1600}},   // same aspect, larger (high DPI)
        {720, 1280, 800, 800, {175, 0, 450, 800}},   // wide window: bars left and right
        {720, 1280, 450, 1600, {0, 400, 450, 800}},  // tall window: bars top and bottom
        {346, 768, 1080, 2400, {0, 1, 1080, 2397}},  // rounding keeps inside the drawable
        {0, 0, 450, 800, {0, 0, 450, 800}},          // no picture: the whole drawable
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitLetterbox(c.sw, c.sh, c.dw, c.dh), c.expected)
            << c.sw << "x" << c.sh << " in " << c.dw << "x" << c.dh;
}

TEST(LetterboxTest, WindowPointsBecomeBottomUpRenderPixels) {
    // A 450 × 800 window on a 2× screen showing a 720 × 1280 picture.
    const Vec2 win{450, 800}, drawable{900, 1600}, render{720, 1280};
    EXPECT_EQ(WindowToRenderPoint({0, 0}, win, drawable, render), Vec2(0, 1280));
    EXPECT_EQ(WindowToRenderPoint({450, 800}, win, drawable, render), Vec2(720, 0));
    EXPECT_EQ(WindowToRenderPoint({225, 200}, win, drawable, render), Vec2(360, 960));
    // A square window: the picture sits between bars 175 units wide.
    const Vec2 square{800, 800};
    EXPECT_EQ(WindowToRenderPoint({175, 800}, square, square, render), Vec2(0, 0));
    EXPECT_LT(WindowToRenderPoint({100, 400}, square, square, render).x, 0.0f);
}

TEST(LetterboxTest, TheScreenIsTheLargestPortraitAreaNeverNarrowerThanNineBySixteen) {
    struct Case {
        int w, h;
        PixelSize expected;
    };
    const Case cases[] = {
        {450, 800, {450, 800}},    // exactly 9:16
        {1000, 600, {338, 600}},   // landscape: full height, the width rounded up
        {800, 800, {450, 800}},    // square
        {450, 1000, {450, 800}},   // tall: full width
        {271, 481, {271, 481}},    // 270.56 wide at 481 high: rounded up, never narrower
        {1920, 1080, {608, 1080}},  // a fullscreen monitor
        {0, 0, {1, 1}},
    };
    for (const Case& c : cases) {
        const PixelSize s = FitPortrait(c.w, c.h);
        EXPECT_EQ(s, c.expected) << c.w << "x" << c.h;
        EXPECT_GE(s.width * 16, s.height * 9) << "never narrower than 9:16";
    }
}

TEST(LetterboxTest, OnlyPointsOnThePictureArePressable) {
    const Vec2 render{338, 600};
    // A 1000 × 600 window: the picture spans 331..669; the bars lie either side.
    const Vec2 win{1000, 600};
    EXPECT_TRUE(OnPicture(WindowToRenderPoint({500, 300}, win, win, render), render));
    EXPECT_TRUE(OnPicture(WindowToRenderPoint({332, 10}, win, win, render), render));
    EXPECT_FALSE(OnPicture(WindowToRenderPoint({100, 300}, win, win, render), render));
    EXPECT_FALSE(OnPicture(WindowToRenderPoint({900, 300}, win, win, render), render));
}
