// tiptoe-sprites: draws the game's interface pictures (splash logo, title logo, header icons,
// result logos, next button, status digits and level badges) into <assets>/UI/Game as PNG, and
// the white shapes that screens tint (UI/Circle: the joystick, progress dots, the guard's mark;
// UI/RoundedFrame: buttons and panels) into <assets>/UI.
//
//   tiptoe-sprites assets          (from the source tree; rewrites every picture)
//
// A test runs it into a scratch folder and requires every PNG under assets/UI to be one it
// draws, byte for byte.
//
// The pictures depend only on this file and the font, so running it again gives the same files.
// To add a picture, add one entry to the table in main.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Raster.h"

using namespace sprites;

namespace {

const Rgba kInk = Hex("#1D2433");  // outlines and dark text
const Rgba kWhite = Hex("#FFFFFF");
const Rgba kGold = Hex("#FFC93C");
const Rgba kPanel = Hex("#2B3A55");  // button faces of the header
const Rgba kPanelEdge = Hex("#F4F1E8");

struct Picture {
    const char* name;
    int width, height;
    std::function<bool(Raster&)> draw;
    const char* folder = "Game/";  ///< below <assets>/UI/
};

bool LumoLogo(Raster& r) {
    // A rising sun over a line, and the maker's name.
    const Point sun{150, 150};
    for (int i = 0; i < 12; ++i) {
        const float a = i * 30.0f * 3.14159265f / 180.0f;
        const float s = std::sin(a), c = std::cos(a);
        r.Polygon({{sun.x + s * 78 - c * 9, sun.y - c * 78 - s * 9},
                   {sun.x + s * 112, sun.y - c * 112},
                   {sun.x + s * 78 + c * 9, sun.y - c * 78 + s * 9}},
                  Hex("#FFB347"));
    }
    r.Disc(sun, 68, Hex("#FF8C42"));
    r.Disc({sun.x - 18, sun.y - 18}, 26, Hex("#FFD9A0"));
    return r.Text("lumo", {475, 140}, 150, Hex("#FFFFFF"), 0, kInk) &&
           r.Text("GAMES", {475, 250}, 48, Hex("#FFB347"), 0, kInk);
}

bool TitleLogo(Raster& r) {
    // Two lines with a thick ink outline.
    return r.Text("Tiptoe", {350, 95}, 150, kGold, 14, kInk) &&
           r.Text("Tycoon", {350, 255}, 150, kWhite, 14, kInk);
}

void HeaderFace(Raster& r) {
    r.RoundedRect(2, 2, r.width() - 2.0f, r.height() - 2.0f, 26, kPanelEdge);
    r.RoundedRect(8, 8, r.width() - 8.0f, r.height() - 8.0f, 21, kPanel);
}

bool SystemButton(Raster& r) {
    HeaderFace(r);
    const Point c{r.width() * 0.5f, r.height() * 0.5f};
    std::vector<Point> gear;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth * 4; ++i) {
        // Each tooth: two points on the outer radius, two on the inner one.
        const float radius = (i % 4 < 2) ? 38.0f : 28.0f;
        const float a = (i + 0.5f) * 2.0f * 3.14159265f / (kTeeth * 4);
        gear.push_back({c.x + std::sin(a) * radius, c.y - std::cos(a) * radius});
    }
    r.Polygon(gear, kWhite);
    r.Disc(c, 13, kPanel);
    return true;
}

bool RetryButton(Raster& r) {
    HeaderFace(r);
    const Point c{r.width() * 0.5f, r.height() * 0.5f};
    r.Arc(c, 28, 11, 50, 330, kWhite);
    // The arrow head at the arc's start, pointing clockwise.
    const float a = 50.0f * 3.14159265f / 180.0f;
    const Point tip{c.x + std::sin(a) * 28, c.y - std::cos(a) * 28};
    r.Polygon({{tip.x - 20, tip.y - 14}, {tip.x + 8, tip.y - 22}, {tip.x + 2, tip.y + 10}}, kWhite);
    return true;
}

bool Banner(Raster& r, const char* text, const Rgba& face, const Rgba& band) {
    r.RoundedRect(20, 40, r.width() - 20.0f, r.height() - 40.0f, 30, kInk);
    r.RoundedRect(28, 48, r.width() - 28.0f, r.height() - 48.0f, 24, band);
    return r.Text(text, {r.width() * 0.5f, r.height() * 0.5f}, 120, face, 10, kInk);
}

bool ClearLogo(Raster& r) {
    return Banner(r, "CLEAR!", kGold, Hex("#E8505B"));
}

bool FailedLogo(Raster& r) {
    return Banner(r, "FAILED", Hex("#D7E3F4"), Hex("#4A5A78"));
}

bool NextButton(Raster& r) {
    r.RoundedRect(4, 4, r.width() - 4.0f, r.height() - 4.0f, 40, kInk);
    r.RoundedRect(10, 10, r.width() - 10.0f, r.height() - 14.0f, 34, Hex("#3DBE6A"));
    r.Polygon({{270, 42}, {300, 60}, {270, 78}}, kWhite);
    return r.Text("NEXT", {150, 60}, 64, kWhite, 5, kInk);
}

/// Digits and signs are white with an ink outline; the number display tints them.
bool Glyph(Raster& r, const std::string& text) {
    return r.Text(text, {r.width() * 0.5f, r.height() * 0.5f}, 84, kWhite, 7, kInk);
}

/// Level badges: a coloured disc with its number; the current level's badge is drawn over a row
/// of dim ones.
bool LevelBadge(Raster& r, int level, const Rgba& colour) {
    const Point c{r.width() * 0.5f, r.height() * 0.5f};
    r.Disc(c, 38, kInk);
    r.Disc(c, 33, colour);
    return r.Text(std::to_string(level), {c.x, c.y + 1}, 44, kWhite, 4, kInk);
}

/// White shapes on transparent white, tinted by the images that use them.
bool WhiteDisc(Raster& r) {
    r.Clear(Hex("#FFFFFF00"));
    r.Disc({r.width() * 0.5f, r.height() * 0.5f}, r.width() * 0.5f - 0.5f, kWhite);
    return true;
}

bool WhiteFrame(Raster& r) {
    r.Clear(Hex("#FFFFFF00"));
    r.RoundedRect(0, 0, static_cast<float>(r.width()), static_cast<float>(r.height()), 10, kWhite);
    return true;
}

bool DimBadge(Raster& r) {
    const Point c{r.width() * 0.5f, r.height() * 0.5f};
    r.Disc(c, 24, Hex("#1D243399"));
    r.Disc(c, 19, Hex("#FFFFFF55"));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(
            stderr,
            "usage: tiptoe-sprites ASSET_DIR   (writes ASSET_DIR/UI/*.png and UI/Game/*.png)\n");
        return 2;
    }
    SetFont(TIPTOE_SPRITE_FONT);
    const std::string out = std::string(argv[1]) + "/UI/";
    // The level colours match the status bar's fill colours in the status display template.
    const Rgba levels[5] = {Hex("#9AA5B1"), Hex("#5BC0EB"), Hex("#4CD07D"), Hex("#F6AE2D"),
                            Hex("#E84A5F")};
    std::vector<Picture> pictures = {
        {"LumoLogo", 700, 300, LumoLogo},
        {"TitleLogo", 700, 340, TitleLogo},
        {"SystemButton", 112, 112, SystemButton},
        {"RetryButton", 112, 112, RetryButton},
        {"ClearLogo", 660, 240, ClearLogo},
        {"FailedLogo", 660, 240, FailedLogo},
        {"NextButton", 360, 120, NextButton},
        {"NumPlus", 64, 96, [](Raster& r) { return Glyph(r, "+"); }},
        {"NumMinus", 64, 96, [](Raster& r) { return Glyph(r, "-"); }},
        {"LevelDim", 80, 80, DimBadge},
        {"Circle", 32, 32, WhiteDisc, ""},
        {"RoundedFrame", 32, 32, WhiteFrame, ""},
    };
    for (int d = 0; d < 10; ++d) {
        static std::string names[10];
        names[d] = "Num" + std::to_string(d);
        pictures.push_back(
            {names[d].c_str(), 64, 96, [d](Raster& r) { return Glyph(r, std::to_string(d)); }});
    }
    for (int l = 0; l < 5; ++l) {
        static std::string names[5];
        names[l] = "Level" + std::to_string(l + 1);
        pictures.push_back({names[l].c_str(), 80, 80,
                            [l, &levels](Raster& r) { return LevelBadge(r, l + 1, levels[l]); }});
    }
    std::error_code error;
    std::filesystem::create_directories(out + "Game", error);  // SavePng names a failure
    int failures = 0;
    for (const Picture& p : pictures) {
        Raster raster(p.width, p.height);
        if (!p.draw(raster) || !raster.SavePng(out + p.folder + p.name + ".png")) ++failures;
    }
    if (failures) {
        std::fprintf(stderr, "tiptoe-sprites: %d picture(s) failed\n", failures);
        return 1;
    }
    std::printf("tiptoe-sprites: wrote %zu pictures to %s\n", pictures.size(), out.c_str());
    return 0;
}
