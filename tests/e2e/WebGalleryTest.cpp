/*
 * Renders the WebGallery scene once and checks it from two sides: pixels of a screenshot taken at
 * 0.8 s, and the load records in a snapshot taken at 0.9 s. The pixel checks place the page's
 * edges and find its text; the snapshot shows that the page loaded once and without error.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <fstream>

#include <nlohmann/json.hpp>

#include "e2e/RunTiptoe.h"

namespace {

// Expects tightly packed RGB rows, top row first, and checks no bounds. In a 720 wide picture,
// (32, 205) starts at byte 3 * (205 * 720 + 32) = 442896.
std::array<int, 3> Pixel(const unsigned char* data, int width, int x, int y) {
    const unsigned char* p = data + 3 * (y * width + x);
    return {p[0], p[1], p[2]};
}

// Sums over the object and everything below it; a missing array or field counts as nothing, so
// objects without a WebPanel add 0.
int CountWebPanelLoads(const nlohmann::json& object) {
    int loads = 0;
    for (const auto& c : object.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "WebPanel") loads += c.value("m_loads", 0);
    for (const auto& child : object.value("children", nlohmann::json::array()))
        loads += CountWebPanelLoads(child);
    return loads;
}

}  // namespace

// The bundled sample page in the web view with margins 30, 200, 30, 250, drawn on SDL's
// offscreen driver over the gallery's own canvas.
TEST(WebGalleryTest, TheBundledPageShowsInsideTheMarginsOverTheCanvas) {
    const auto dir = e2e::FreshDir("webgallery");
    const auto shot = dir / "web.png";
    const auto snapshot = dir / "web.json";
    const auto run = e2e::RunTiptoe("--headless --scene WebGallery --seconds 1 --data-dir " +
                                        dir.string() + " --screenshot 0.8 " + shot.string() +
                                        " --snapshot 0.9 " + snapshot.string(),
                                    "env -u DISPLAY -u WAYLAND_DISPLAY");
    ASSERT_EQ(run.status, 0) << run.output;

    int w = 0, h = 0, channels = 0;
    // The last argument forces three channels whatever the PNG holds, which is the stride Pixel
    // relies on.
    unsigned char* data = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(data, nullptr);
    // The size is asserted first because the fixed coordinates below would otherwise index outside
    // the picture.
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 1280);
    const std::array<int, 3> pageBackground{0xf7, 0xf4, 0xec};
    const std::array<int, 3> frame{20, 28, 38};  // the canvas behind: (0.08, 0.11, 0.15)
    // Allows 6 steps of 255 per channel, so rounding or slight blending does not fail the check.
    auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > 6) return false;
        return true;
    };
    // Just inside each edge of the page's rectangle (x 30..690, y 200..1030 from the top), and
    // just outside it.
    EXPECT_TRUE(near(Pixel(data, w, 32, 205), pageBackground));
    EXPECT_TRUE(near(Pixel(data, w, 687, 205), pageBackground));
    EXPECT_TRUE(near(Pixel(data, w, 32, 1027), pageBackground));
    EXPECT_TRUE(near(Pixel(data, w, 27, 600), frame));
    EXPECT_TRUE(near(Pixel(data, w, 693, 600), frame));
    EXPECT_TRUE(near(Pixel(data, w, 360, 196), frame));
    EXPECT_TRUE(near(Pixel(data, w, 360, 1034), frame));
    // Text was drawn: the heading's dark blue strokes cover part of its first lines.
    int dark = 0;
    // The area has 80 * 640 = 51200 pixels, so 500 dark ones are about 1 %. Red alone tells them
    // apart: the page background has 247 there.
    for (int y = 220; y < 300; ++y)
        for (int x = 40; x < 680; ++x)
            if (Pixel(data, w, x, y)[0] < 120) ++dark;
    EXPECT_GT(dark, 500);
    stbi_image_free(data);

    std::ifstream in(snapshot);
    const nlohmann::json snap = nlohmann::json::parse(in);
    int loads = 0;
    for (const auto& object : snap["objects"]) loads += CountWebPanelLoads(object);
    EXPECT_EQ(loads, 1) << "the page-loaded callback fires once";
    EXPECT_EQ(
        snap["platform"]["webLoads"],
        (nlohmann::json::array({{{"url", "bundle://Docs/WebViewSample.html"}, {"ok", true}}})));
}
