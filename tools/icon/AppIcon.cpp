// tiptoe-icon: draws the application icon (a costumed character tiptoeing past a guard's
// vision fan toward a coin) as a square PNG for the desktop entry.
//
//   tiptoe-icon FILE.png [SIZE]      (default 256 pixels; the build draws 16 to 512)
//
// The picture depends only on this file, so running it again gives the same file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../sprites/Raster.h"

using namespace sprites;

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: tiptoe-icon FILE.png [SIZE]\n");
        return 2;
    }
    const int size = argc == 3 ? std::atoi(argv[2]) : 256;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "tiptoe-icon: SIZE must be 16 to 1024, got '%s'\n", argv[2]);
        return 2;
    }
    // Drawn on a 256-unit grid, scaled to the size asked for.
    const float k = static_cast<float>(size) / 256.0f;
    const auto P = [k](float x, float y) { return Point{x * k, y * k}; };
    Raster r(size, size);

    // Night-blue tile, and the guard's translucent vision fan sweeping from the right.
    r.RoundedRect(8 * k, 8 * k, 248 * k, 248 * k, 44 * k, Hex("#23305C"));
    r.Polygon({P(244, 64), P(76, 150), P(244, 214)}, Hex("#FFD54F66"));
    // The coin ahead of the character.
    r.Disc(P(206, 196), 22 * k, Hex("#F2B01E"));
    r.Ring(P(206, 196), 22 * k, 4 * k, Hex("#B07A0C"));
    r.Disc(P(206, 196), 8 * k, Hex("#FFE08A"));

    // The character on tiptoe: legs stretched to the points of its feet, arms raised.
    const Rgba body = Hex("#FF7A59"), dark = Hex("#C2452A"), skin = Hex("#FFE0C4");
    r.Polygon({P(98, 160), P(112, 160), P(100, 222), P(90, 222)}, dark);    // back leg
    r.Polygon({P(118, 160), P(132, 160), P(142, 220), P(132, 222)}, dark);  // front leg
    r.Disc(P(94, 224), 6 * k, dark);
    r.Disc(P(138, 222), 6 * k, dark);
    r.RoundedRect(88 * k, 100 * k, 142 * k, 170 * k, 22 * k, body);    // body
    r.Polygon({P(92, 112), P(100, 118), P(70, 88), P(64, 94)}, body);  // arms up
    r.Polygon({P(138, 112), P(130, 118), P(152, 84), P(160, 90)}, body);
    r.Disc(P(116, 74), 28 * k, skin);                                            // head
    r.Polygon({P(86, 62), P(146, 62), P(130, 36), P(102, 36)}, Hex("#3E4A7A"));  // cap
    r.Disc(P(108, 74), 4 * k, Hex("#23305C"));                                   // eyes looking
    r.Disc(P(126, 74), 4 * k, Hex("#23305C"));                                   // toward the coin

    return r.SavePng(argv[1]) ? 0 : 1;
}
