/*
 * Checks that a stored window placement is brought back onto the displays present now, and that
 * placements survive the trip through JSON while damaged text is refused with an error message.
 */
#include <gtest/gtest.h>

#include "engine/platform/WindowPlacement.h"

using namespace engine;

TEST(WindowPlacementTest, APlacementIsFittedToTheDisplaysThereAreNow) {
    const std::vector<DisplayArea> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1000}};
    struct Case {
        const char* what;
        WindowPlacement stored, expected;
    };
    // A window is pushed back by as little as needed: x 3000 becomes 1920 + 1280 - 450 = 2750. One
    // that touches no display is centred on the first: (1920 - 450) / 2 = 735 and (1040 - 800) / 2
    // = 120.
    const Case cases[] = {
        {"on the first display", {100, 50, 450, 800, false}, {100, 50, 450, 800, false}},
        {"on the second", {2000, 100, 450, 800, true}, {2000, 100, 450, 800, true}},
        {"hanging off the right edge", {3000, 100, 450, 800, false}, {2750, 100, 450, 800, false}},
        {"taller than its display", {10, 10, 450, 1400, false}, {10, 0, 450, 1040, false}},
        {"on an unplugged display", {-5000, 0, 450, 800, false}, {735, 120, 450, 800, false}},
        {"below the minimum", {10, 10, 100, 90, false}, {10, 10, 270, 480, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(FitToDisplays(c.stored, two), c.expected) << c.what;
}

TEST(WindowPlacementTest, ThePlacementRoundTripsAndDamagedTextIsRefused) {
    const WindowPlacement p{-20, 40, 600, 900, true};
    std::string error;
    EXPECT_EQ(PlacementFromJson(PlacementToJson(p), error), p) << error;
    for (const char* bad : {"", "[1,2]", R"({"x":1,"y":2,"width":0,"height":5})",
                            R"({"x":1,"y":2,"width":"wide","height":5})",
                            R"({"x":1,"y":2,"width":3,"height":5,"fullscreen":"yes"})",
                            R"({"x":1e30,"y":2,"width":3,"height":5})"}) {
        // Cleared each time, so that a message left by the text before cannot pass for this one.
        error.clear();
        EXPECT_FALSE(PlacementFromJson(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
