// The easing curves: end points, reference values, the symmetry of the families, the out-back
// overshoot, and the default ease a tween gets when none is set.
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TweenFixture.h"

namespace engine {
namespace {

// Checks EaseValue and EaseName directly, then the same curves as tweens apply them frame by
// frame. The direct tests go from exact end points to sampled values, to relations between the
// curves of a family, and to a search for the out-back peak. The tween tests at the end step
// frames of 1/60 s, so a frame count divided by the tween's length in frames gives the time at
// which the curve is read. This table feeds the end point test and has to list each curve once.
constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InSine,       Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,    Ease::OutQuart,     Ease::InOutQuart, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InBack,       Ease::OutBack,    Ease::InOutBack, Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,   Ease::OutBounce, Ease::InOutBounce};

// Compared with EXPECT_EQ, not a tolerance: a tween must land on its end value exactly. A bare
// power such as 2^(10t - 10) gives about 0.001 at t = 0, so such a curve needs its ends handled
// apart.
TEST(Ease, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
    // Stops the build when the enum grows and the table does not. It relies on Max standing
    // directly after the last curve.
    static_assert(std::size(kAll) == static_cast<size_t>(Ease::Max));
    for (Ease e : kAll) {
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f) << EaseName(e);
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << EaseName(e);  // clamped
        EXPECT_EQ(EaseValue(e, 1.5f), 1.0f) << EaseName(e);
    }
}

TEST(Ease, ReferenceValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Most in-out values at 0.25 are half the in value at 0.5, for example InOutQuad 0.125 from
    // InQuad 0.25. InOutBack and InOutElastic are not: they use their own constants, so they can't
    // be derived from the rows for InBack and InElastic.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.25f, 0.0119694f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 2e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, InIsTheMirrorOfOutAndInOutIsPointSymmetric) {
    const Ease families[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& f : families)
        for (float t = 0.05f; t < 1.0f; t += 0.05f) {
            // In at t must equal one minus Out at 1 - t: InQuad(0.3) = 0.09 and OutQuad(0.7) =
            // 0.91.
            EXPECT_NEAR(EaseValue(f[0], t), 1.0f - EaseValue(f[1], 1.0f - t), 1e-4f)
                << EaseName(f[0]) << " at " << t;
            // The in-out curve is compared with itself, turned about the point (0.5, 0.5):
            // InOutQuad gives 0.125 at 0.25 and 0.875 at 0.75.
            EXPECT_NEAR(EaseValue(f[2], t), 1.0f - EaseValue(f[2], 1.0f - t), 1e-4f)
                << EaseName(f[2]) << " at " << t;
        }
}

TEST(Ease, OutBackOvershootsByTenPercentAtFiftyEightPercentOfTheTime) {
    float peak = 0.0f, peakT = 0.0f;
    for (int i = 0; i <= 10000; ++i) {
        const float t = static_cast<float>(i) / 10000.0f;
        // The strict comparison keeps the first sample of the highest value. Steps of 0.0001 are
        // ten times finer than the tolerance on peakT.
        if (EaseValue(Ease::OutBack, t) > peak) {
            peak = EaseValue(Ease::OutBack, t);
            peakT = t;
        }
    }
    EXPECT_NEAR(peak, 1.1f, 1e-4f);
    EXPECT_NEAR(peakT, 0.5801f, 1e-3f);
}

TEST(Ease, OutOfRangeValuesEvaluateLinearAndAreNamedAsUnknown) {
    // A cast can produce a value that no enumerator has. Such a value falls back to the straight
    // line, and its name is still a printable string.
    const Ease bogus = static_cast<Ease>(200);
    EXPECT_FLOAT_EQ(EaseValue(bogus, 0.3f), 0.3f);
    EXPECT_STREQ(EaseName(bogus), "?");
    EXPECT_STREQ(EaseName(Ease::OutBack), "OutBack");
}

using EaseTween = test::TweenTest;

TEST_F(EaseTween, ATweenWithoutAnEaseUsesOutQuad) {
    GameObject& go = Make();
    Tween::MoveX(go.transform(), 1.0f, 1.0f);
    Frames(30);
    // Thirty frames are half of the 1 s tween: OutQuad gives 0.75 there, where a linear default
    // would give 0.5.
    EXPECT_NEAR(go.transform().position().x, 0.75f, 1e-4f);
}

TEST_F(EaseTween, AnOutBackLogoSlideOvershootsItsEndAndSettlesOnIt) {
    // The result logo: from x - 700 to local x 0 in 0.35 s (21 frames).
    GameObject& go = Make("Logo");
    go.transform().SetLocalPosition({-700.0f, 40.0f, 0.0f});
    Tween::LocalMoveX(go.transform(), 0.0f, 0.35f).SetEase(Ease::OutBack);
    // Starts below the first position of -700, so the first frame always replaces it.
    float maxX = -1000.0f;
    int maxFrame = 0;
    for (int f = 1; f <= 21; ++f) {
        Frames(1);
        if (go.transform().localPosition().x > maxX) {
            maxX = go.transform().localPosition().x;
            maxFrame = f;
        }
    }
    EXPECT_EQ(maxFrame, 12);  // 12 / 21 = 0.571, the frame nearest the peak at 0.580
    // OutBack is about 1.0999 at 12 / 21, so the logo stands 0.0999 of its 700 unit path beyond
    // the end, near x = 69.9.
    EXPECT_NEAR(maxX, 700.0f * 0.0999f, 0.5f);
    // Exact, because the last frame must write the end value itself and leave no rest of the
    // overshoot. The check on y shows that the tween writes x alone.
    EXPECT_EQ(go.transform().localPosition().x, 0.0f);
    EXPECT_EQ(go.transform().localPosition().y, 40.0f);
}

}  // namespace
}  // namespace engine
