// The application configuration: nothing before the first read, then one application of frame
// rate, time scale, anti-aliasing and the render resolution chosen for the device.
#include "app/Config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Display.h"
#include "engine/platform/ScratchDir.h"

namespace {

using engine::Display;

// Display and Config keep static state that outlasts a test, so both are reset before and after
// each one. The members are built before the constructor's body and destroyed after the
// destructor's, so the runtime and the quiet log exist during both resets.
class ConfigTest : public ::testing::Test {
protected:
    ConfigTest() {
        Display::Reset();
        Config::ResetForTests();
    }
    ~ConfigTest() override {
        Display::Reset();
        Config::ResetForTests();
    }

    engine::Runtime runtime;
    engine::test::QuietLog log;
};

TEST_F(ConfigTest, NothingIsRequestedUntilAValueIsRead) {
    Display::SetScreenSize(1080, 1920);
    engine::Time::SetTimeScale(0.25f);
    // These are the values a reset leaves: no request counted, frame rate -1, anti-aliasing 0. The
    // scale of 0.25 shows that nothing has touched time yet.
    EXPECT_EQ(Display::requests().resolutionRequests, 0);
    EXPECT_EQ(Display::requests().targetFrameRate, -1);
    EXPECT_EQ(Display::requests().antiAliasing, 0);
    EXPECT_EQ(engine::Time::timeScale(), 0.25f);

    // Even reading a version number counts as the first read and applies the whole configuration,
    // which puts the time scale back from 0.25 to 1.
    EXPECT_EQ(Config::majorVersion(), 1);
    EXPECT_EQ(Display::requests().targetFrameRate, 60);
    EXPECT_EQ(Display::requests().antiAliasing, 2);
    EXPECT_EQ(Display::requests().resolutionRequests, 1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // Later reads apply nothing again, even after play changed the time scale.
    engine::Time::SetTimeScale(0.0f);
    EXPECT_EQ(Config::minorVersion(), 0);
    EXPECT_EQ(Config::revision(), 0);
    EXPECT_EQ(Config::targetFrameRate(), 60);
    EXPECT_EQ(Config::ScreenSize(), engine::Vec2(720.0f, 1280.0f));
    EXPECT_EQ(Config::defaultResolution(), 1280);
    EXPECT_EQ(Display::requests().resolutionRequests, 1);
    // A scale of 0, as a paused game would have, must survive later reads; applying the
    // configuration again would restart time.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(log.Lines(), 0u);
}

TEST_F(ConfigTest, EachDeviceGetsTheRenderResolutionOfItsAspect) {
    struct Case {
        int deviceWidth, deviceHeight;
        int32_t defaultResolution;
        int renderWidth, renderHeight;
    };
    // The width is the height times the device's aspect, rounded up. For 1080 x 2400 that is 768 *
    // 0.45 = 345.6, so 346; for 1080 x 2340 it is about 354.5, so 355. For 720 x 1281 it is 1280 *
    // 0.562 = 719.4, which rounds up to 720 and so keeps the height of 1280.
    const Case cases[] = {
        {1080, 1920, 1280, 720, 1280},  // exactly 9:16
        {1536, 2048, 1280, 960, 1280},  // wider: a tablet
        {1080, 2400, 768, 346, 768},    // narrower than 9:16: the fixed 768
        {720, 1281, 1280, 720, 1280},   // the ceiling still rounds a pixel narrower up to 720
        {1080, 2340, 768, 355, 768},   {1440, 2560, 1280, 720, 1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.deviceWidth << " x " << c.deviceHeight);
        // Config reads the screen once, so without both resets every later case would see the
        // first device's size and the request count would not start at 0.
        Display::Reset();
        Config::ResetForTests();
        Display::SetScreenSize(c.deviceWidth, c.deviceHeight);
        EXPECT_EQ(Config::defaultResolution(), c.defaultResolution);
        // The default screen size is the device's own, not the smaller size chosen for rendering.
        EXPECT_EQ(Config::defaultScreenSize(),
                  engine::Vec2(float(c.deviceWidth), float(c.deviceHeight)));
        EXPECT_EQ(Display::requests().resolutionWidth, c.renderWidth);
        EXPECT_EQ(Display::requests().resolutionHeight, c.renderHeight);
        EXPECT_TRUE(Display::requests().fullScreen);
        EXPECT_EQ(Display::requests().resolutionRequests, 1);
    }
}

TEST_F(ConfigTest, TheScreenSizeIsReadOnceAtTheFirstRead) {
    Display::SetScreenSize(1080, 1920);
    EXPECT_FLOAT_EQ(Config::screenAspect(), 0.5625f);
    Display::SetScreenSize(1536, 2048);  // a window resized later changes nothing here
    EXPECT_FLOAT_EQ(Config::screenAspect(), 0.5625f);
    EXPECT_EQ(Config::defaultScreenSize(), engine::Vec2(1080.0f, 1920.0f));
}

TEST_F(ConfigTest, SetResolutionIgnoresHeightsBelowOneAndNegativeAspectsSilently) {
    Display::SetScreenSize(1080, 1920);
    (void)Config::majorVersion();
    // The first read makes one request of its own; the checks below compare against that baseline,
    // so the test stops if it is not there.
    ASSERT_EQ(Display::requests().resolutionRequests, 1);

    Config::SetResolution(0, 1.0f);
    Config::SetResolution(-720, 1.0f);
    Config::SetResolution(1280, -1.0f);
    Config::SetResolution(1280, -0.001f);
    EXPECT_EQ(Display::requests().resolutionRequests, 1);
    EXPECT_EQ(Display::requests().resolutionWidth, 720);
    EXPECT_EQ(log.Lines(), 0u);

    // The second argument multiplies the device's aspect: 640 * 0.5625 * 0.5 = 180. An aspect of 1
    // therefore keeps the screen's shape.
    Config::SetResolution(640, 0.5f);
    EXPECT_EQ(Display::requests().resolutionRequests, 2);
    EXPECT_EQ(Display::requests().resolutionWidth, 180);
    EXPECT_EQ(Display::requests().resolutionHeight, 640);
}

TEST_F(ConfigTest, AFirstCallToSetResolutionInitialisesFirst) {
    Display::SetScreenSize(1080, 1920);
    Config::SetResolution(960, 1.0f);
    EXPECT_EQ(Display::requests().resolutionRequests, 2) << "the default, then the one asked for";
    // 960 * 0.5625 = 540. The explicit size is the last request, so the default does not overwrite
    // it.
    EXPECT_EQ(Display::requests().resolutionWidth, 540);
    EXPECT_EQ(Display::requests().resolutionHeight, 960);
}

TEST_F(ConfigTest, WidthsThatAreNoPixelCountAreRefusedWithOneLine) {
    Display::SetScreenSize(1080, 1920);
    (void)Config::majorVersion();
    // None of these is negative, so a check for negative aspects alone would let them through: NaN
    // compares false with everything, infinity has no integer value, and 1e30 is finite but gives
    // a width far beyond an int.
    for (const float aspect :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        SCOPED_TRACE(aspect);
        // The tail is emptied for each aspect, so the count of 1 below belongs to this call alone.
        engine::Log::ClearTail();
        Config::SetResolution(1280, aspect);
        EXPECT_EQ(Display::requests().resolutionRequests, 1);
        EXPECT_EQ(engine::Log::Count("Config::SetResolution(1280, "), 1u);
    }
}

TEST_F(ConfigTest, AScreenWithNoHeightRequestsNoResolution) {
    Display::SetScreenSize(1080, 0);
    // With height 0 the aspect has no finite value. The resolution request is left out with one
    // log line, while the default height and the frame rate are still set.
    EXPECT_EQ(Config::defaultResolution(), 1280);
    EXPECT_EQ(Display::requests().resolutionRequests, 0);
    EXPECT_EQ(Display::requests().targetFrameRate, 60);
    EXPECT_EQ(engine::Log::Count("is not a usable pixel count"), 1u);
}

}  // namespace
