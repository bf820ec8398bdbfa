/*
 * Shapes are computed per pixel into a float RGBA buffer that starts as transparent black. Disc,
 * Arc and RoundedRect visit the whole picture and turn the signed distance at each pixel centre
 * into a coverage; Polygon counts samples instead, and Text takes coverage from FreeType bitmaps.
 * They all hand the result to Blend, which composites it over what is there, so the order of calls
 * decides what lies on top. SavePng reduces the floats to bytes only at the end. Text opens the
 * font path held in a global, so SetFont must run before it.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace sprites {
namespace {

std::string g_fontPath;

float Clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

/// Coverage of a pixel by a shape whose signed distance (negative inside) at its centre is `d`.
float Coverage(float d) {
    // The edge is a ramp one pixel wide: d = -0.5 or less gives 1, d = 0 gives 0.5, and d = 0.5 or
    // more gives 0.
    return Clamp01(0.5f - d);
}

/// One glyph bitmap (8-bit coverage) with its place relative to the pen.
struct GlyphImage {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<uint8_t> coverage;
};

// Copies the glyph out of the face's slot, optionally swells its outline, then rasterises it. A
// glyph without ink, such as a space, gives zero rows and still succeeds.
bool RenderGlyph(FT_Library lib, FT_Face face, FT_UInt index, float stroke, GlyphImage& out) {
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP)) return false;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph)) return false;
    if (stroke > 0.0f) {
        FT_Stroker stroker = nullptr;
        FT_Stroker_New(lib, &stroker);
        // FreeType takes the radius in 1/64 pixel, so a stroke of 14 becomes 896, and the letter
        // grows by 14 pixels on every side.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(stroke * 64.0f), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        // Replaces the glyph with its outer border and frees the old one. The border is filled as
        // a solid, enlarged letter, not a hollow line, so the fill must be drawn over it
        // afterwards.
        FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
        FT_Stroker_Done(stroker);
    }
    // On success the outline glyph is destroyed and the pointer now holds the bitmap glyph; on
    // failure it still holds the outline, which must be freed here.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) {
        FT_Done_Glyph(glyph);
        return false;
    }
    auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
    out.left = bitmap->left;
    out.top = bitmap->top;
    out.width = static_cast<int>(bitmap->bitmap.width);
    out.rows = static_cast<int>(bitmap->bitmap.rows);
    out.coverage.resize(static_cast<size_t>(out.width) * out.rows);
    // Rows are copied one at a time because FreeType's pitch may be larger than the width, while
    // coverage is packed tightly.
    for (int y = 0; y < out.rows; ++y)
        std::memcpy(&out.coverage[static_cast<size_t>(y) * out.width],
                    bitmap->bitmap.buffer + y * bitmap->bitmap.pitch, out.width);
    FT_Done_Glyph(glyph);
    return true;
}

}  // namespace

Rgba Hex(const char* hex) {
    unsigned r = 0, g = 0, b = 0, a = 255;
    // Nine characters are '#' and eight digits; other lengths leave alpha at 255. "#1D243399"
    // gives alpha 153 / 255 = 0.6.
    if (std::strlen(hex) == 9)
        std::sscanf(hex, "#%02x%02x%02x%02x", &r, &g, &b, &a);
    else
        std::sscanf(hex, "#%02x%02x%02x", &r, &g, &b);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void SetFont(const std::string& path) {
    g_fontPath = path;
}

Raster::Raster(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height * 4, 0.0f) {}

void Raster::Clear(const Rgba& c) {
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = c.r;
        m_pixels[i + 1] = c.g;
        m_pixels[i + 2] = c.b;
        m_pixels[i + 3] = c.a;
    }
}

void Raster::Blend(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    const float a = Clamp01(c.a * coverage);
    // Leaving here also keeps outA above zero, so mix never divides by zero.
    if (a <= 0.0f) return;
    float* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    const float outA = a + p[3] * (1.0f - a);
    // Weights each colour by its alpha and divides by the resulting alpha to stay straight. White
    // at a = 0.5 over a fully transparent pixel stays pure white with outA = 0.5. The lambda reads
    // p[3], so alpha must be stored last.
    const auto mix = [&](float src, float dst) {
        return (src * a + dst * p[3] * (1.0f - a)) / outA;
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = outA;
}

void Raster::Disc(Point centre, float radius, const Rgba& c) {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const float d = std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y) - radius;
            if (d < 1.0f) Blend(x, y, c, Coverage(d));
        }
}

void Raster::Ring(Point centre, float radius, float thickness, const Rgba& c) {
    Arc(centre, radius, thickness, 0.0f, 360.0f, c);
}

void Raster::Arc(Point centre, float radius, float thickness, float from, float to, const Rgba& c) {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const float dx = x + 0.5f - centre.x, dy = y + 0.5f - centre.y;
            // The band is centred on the radius: radius 28 with thickness 11 covers distances 22.5
            // to 33.5.
            const float d = std::fabs(std::hypot(dx, dy) - radius) - thickness * 0.5f;
            if (d >= 1.0f) continue;
            float angle = std::atan2(dx, -dy) * 180.0f / 3.14159265f;  // clockwise from the top
            if (angle < 0.0f) angle += 360.0f;
            // Angles lie in 0..360 and are compared directly, so `from` must not exceed `to`. The
            // ends are cut by pixel centre, without smoothing.
            if (angle < from || angle > to) continue;
            Blend(x, y, c, Coverage(d));
        }
}

void Raster::RoundedRect(float x0, float y0, float x1, float y1, float radius, const Rgba& c) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // Half extents of the rectangle shrunk by the radius; rounding comes from growing it back. A
    // 32x32 frame with radius 10 has hx = 6, so pixel (0, 0) gets qx = qy = 9.5 and d = 3.4,
    // outside, while (0, 16) gets d = -0.5, fully covered.
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const float qx = std::fabs(x + 0.5f - cx) - hx, qy = std::fabs(y + 0.5f - cy) - hy;
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
            if (d < 1.0f) Blend(x, y, c, Coverage(d));
        }
}

void Raster::Polygon(const std::vector<Point>& points, const Rgba& c) {
    constexpr int kSub = 4;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const float px = x + (sx + 0.5f) / kSub, py = y + (sy + 0.5f) / kSub;
                    bool in = false;
                    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                        const Point& a = points[i];
                        const Point& b = points[j];
                        // An edge counts for only one of its end heights, so a shared vertex isn't
                        // crossed twice. The test also rules out horizontal edges, keeping the
                        // divisor non-zero.
                        if ((a.y > py) != (b.y > py) &&
                            px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                            in = !in;
                    }
                    inside += in ? 1 : 0;
                }
            // Eight of the 16 samples inside give coverage 0.5.
            if (inside) Blend(x, y, c, static_cast<float>(inside) / (kSub * kSub));
        }
}

bool Raster::Text(const std::string& text, Point centre, float pixelSize, const Rgba& fill,
                  float outline, const Rgba& outlineColor) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, g_fontPath.c_str(), 0, &face)) {
        std::fprintf(stderr, "tiptoe-sprites: cannot open the font '%s'\n", g_fontPath.c_str());
        if (lib) FT_Done_FreeType(lib);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(pixelSize)));
    // Pen positions along the line (ASCII text: no shaping needed), then the ink's bounds.
    struct Placed {
        FT_UInt index;
        float penX;
    };
    std::vector<Placed> placed;
    float pen = 0.0f;
    FT_UInt previous = 0;
    for (unsigned char ch : text) {
        const FT_UInt index = FT_Get_Char_Index(face, ch);
        // Index 0 means the first letter or a character the font lacks; neither is kerned with
        // what follows.
        if (previous && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
            pen += k.x / 64.0f;
        }
        placed.push_back({index, pen});
        // Loaded here only for its advance; the slot is overwritten by the next load, so
        // RenderGlyph loads it again.
        FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP);
        pen += face->glyph->advance.x / 64.0f;
        previous = index;
    }
    const float ascender = face->size->metrics.ascender / 64.0f;
    const float descender = face->size->metrics.descender / 64.0f;
    const float originX = centre.x - pen * 0.5f;
    // The descender is negative: with 80 and -20 the baseline lies 30 below the centre, and the
    // line spans 50 either way. Using font metrics rather than ink keeps different texts of one
    // size on the same baseline.
    const float baseline = centre.y + (ascender + descender) * 0.5f;
    bool ok = true;
    const auto pass = [&](float stroke, const Rgba& colour) {
        for (const Placed& p : placed) {
            GlyphImage g;
            if (!RenderGlyph(lib, face, p.index, stroke, g)) {
                ok = false;
                // The remaining glyphs are still drawn; the failure is reported once at the end.
                continue;
            }
            const int ox = static_cast<int>(std::lround(originX + p.penX)) + g.left;
            // FreeType measures top upwards from the baseline, while rows here run down, hence the
            // minus.
            const int oy = static_cast<int>(std::lround(baseline)) - g.top;
            for (int y = 0; y < g.rows; ++y)
                for (int x = 0; x < g.width; ++x)
                    Blend(ox + x, oy + y, colour,
                          g.coverage[static_cast<size_t>(y) * g.width + x] / 255.0f);
        }
    };
    // The whole line is outlined before any fill, so a letter's outline can't cover its
    // neighbour's face.
    if (outline > 0.0f) pass(outline, outlineColor);
    pass(0.0f, fill);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    if (!ok)
        std::fprintf(stderr, "tiptoe-sprites: a glyph of '%s' could not be drawn\n", text.c_str());
    return ok;
}

bool Raster::SavePng(const std::string& path) const {
    std::vector<uint8_t> bytes(m_pixels.size());
    // Clamping keeps the result within a byte, and rounding takes 0.5 to 128.
    for (size_t i = 0; i < m_pixels.size(); ++i)
        bytes[i] = static_cast<uint8_t>(std::lround(Clamp01(m_pixels[i]) * 255.0f));
    if (!stbi_write_png(path.c_str(), m_width, m_height, 4, bytes.data(), m_width * 4)) {
        std::fprintf(stderr, "tiptoe-sprites: cannot write '%s'\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace sprites
