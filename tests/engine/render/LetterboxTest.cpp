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
