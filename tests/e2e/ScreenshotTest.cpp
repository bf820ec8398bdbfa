#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <filesystem>
#include <set>
#include <sstream>

#include "e2e/Picture.h"
#include "e2e/RunTiptoe.h"

namespace {

using e2e::Picture;

Picture Load(const std::filesystem::path& file) {
    return e2e::LoadPng(file);
}

// Share of pixels whose dominant channel is `channel` by a clear margin: a tolerant test that the
// gallery's red, green and blue shapes are on screen, wherever the cameras frame them.
double Dominant(const Picture& p, int channel) {
    int n = 0;
    for (const auto& c : p.px) {
        const int other = std::max(c[(channel + 1) % 3], c[(channel + 2) % 3]);
        if (c[channel] > 120 && c[channel] - other > 60) ++n;
    }
    return static_cast<double>(n) / static_cast<double>(p.px.size());
}

}  // namespace

TEST(ScreenshotTest, RenderGalleryHeadlessWritesAPictureOfTheScene) {
    const auto dir = e2e::FreshDir("shot");
    const auto shot = dir / "shot.png";
    // No display: the host draws on SDL's offscreen driver.
    const auto run = e2e::RunTiptoe("--headless --scene RenderGallery --seconds 1 --data-dir " +
                                        dir.string() + " --screenshot 0.5 " + shot.string(),
                                    "env -u DISPLAY -u WAYLAND_DISPLAY");
    ASSERT_EQ(run.status, 0) << run.output;
    const Picture p = Load(shot);
    ASSERT_EQ(p.w, 720);
    ASSERT_EQ(p.h, 1280);
    // The top of the frame is the clear colour: light, bluish, and uniform across the width.
    const auto sky = p.at(10, 10);
    EXPECT_GT(sky[2], sky[0]);
    EXPECT_GT(sky[2], 150);
    const auto skyRight = p.at(p.w - 10, 10);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(sky[c], skyRight[c], 8);
    EXPECT_GT(Dominant(p, 0), 0.005);  // red box
    EXPECT_GT(Dominant(p, 1), 0.005);  // green capsule
    EXPECT_GT(Dominant(p, 2), 0.005);  // blue cylinder
}

TEST(ScreenshotTest, WindowedRunUnderAVirtualDisplayRendersAtTheWindowSize) {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    const auto dir = e2e::FreshDir("window");
    const auto shot = dir / "window.png";
    const auto run =
        e2e::RunTiptoe("--scene RenderGallery --window 360x640 --seconds 1 --data-dir " +
                           dir.string() + " --screenshot 0.5 " + shot.string(),
                       e2e::VirtualDisplay("800x900x24"));
    ASSERT_EQ(run.status, 0) << run.output;
    const Picture p = Load(shot);
    EXPECT_EQ(p.w, 360);
    EXPECT_EQ(p.h, 640);
    EXPECT_GT(Dominant(p, 0), 0.005);
}

TEST(ScreenshotTest, VirtualDisplaysStartedTogetherStayUpForEveryClientOfTheirOwn) {
    // Windowed tests start side by side, and each drives its game with short-lived clients. Two
    // tests on one display number, or a server that resets whenever its last client leaves,
    // leave a game that connects at the wrong moment with no display at all.
    if (!std::filesystem::exists("/usr/bin/Xvfb") || !std::filesystem::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    constexpr int kTogether = 4;
    const std::string client = "xdotool getdisplaygeometry >/dev/null 2>&1";
    const std::string clients = "f=0; for i in $(seq 150); do (" + client + ") & " + client +
                                " || f=$((f+1)); wait; done; echo \"$DISPLAY refused $f\"";
    std::string command;
    for (int i = 0; i < kTogether; ++i)
        command += e2e::VirtualDisplay("320x240x24") + " sh -c '" + clients + "' & ";
    const auto run = e2e::RunShell(command + "wait");
    std::set<std::string> displays;
    std::istringstream lines(run.output);
    for (std::string display, word, refused; lines >> display >> word >> refused;) {
        displays.insert(display);
        EXPECT_EQ(refused, "0") << display;
    }
    EXPECT_EQ(displays.size(), static_cast<size_t>(kTogether)) << run.output;
}
