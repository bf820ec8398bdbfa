#pragma once
// A tiny RGBA raster for drawing interface pictures: anti-aliased discs, rings, rounded
// rectangles and polygons, and text through FreeType with an outline. Colours are straight
// (not premultiplied) RGBA in 0..1; every shape is composited "over" what is there.
#include <cstdint>
#include <string>
#include <vector>

namespace sprites {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

/// "#RRGGBB" or "#RRGGBBAA".
Rgba Hex(const char* hex);

struct Point {
    float x = 0, y = 0;  ///< pixels, y down from the top row
};

class Raster {
public:
    Raster(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }

    /// Sets every pixel to `c` (a transparent white under shapes that are tinted, so that
    /// filtering at their edges blends towards white, not black).
    void Clear(const Rgba& c);
    /// Blends `c` with coverage 0..1 into pixel (x, y); outside the picture nothing happens.
    void Blend(int x, int y, const Rgba& c, float coverage);

    void Disc(Point centre, float radius, const Rgba& c);
    void Ring(Point centre, float radius, float thickness, const Rgba& c);
    /// A ring's part from angle `from` to `to` (degrees, clockwise from the top).
    void Arc(Point centre, float radius, float thickness, float from, float to, const Rgba& c);
    void RoundedRect(float x0, float y0, float x1, float y1, float radius, const Rgba& c);
    /// A filled convex or concave polygon (even-odd), 4x4 supersampled.
    void Polygon(const std::vector<Point>& points, const Rgba& c);

    /// Draws `text` centred on `centre` at `pixelSize`, filled with `fill`, with an outline of
    /// `outline` pixels in `outlineColor` (0: none). False with a message on stderr when the
    /// font cannot be used.
    bool Text(const std::string& text, Point centre, float pixelSize, const Rgba& fill,
              float outline, const Rgba& outlineColor);

    /// Writes the picture as PNG; false with a message on stderr.
    bool SavePng(const std::string& path) const;

private:
    int m_width, m_height;
    std::vector<float> m_pixels;  ///< RGBA, straight alpha
};

/// The font every picture uses; set once before drawing text.
void SetFont(const std::string& path);

}  // namespace sprites
