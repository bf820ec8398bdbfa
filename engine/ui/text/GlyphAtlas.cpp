/*
 * Turns a face, a glyph and a pixel size into a rectangle of one shared coverage image. Get()
 * looks in the map first; on a miss it rasterises with FreeType, asks Allocate() for room, calls
 * Grow() while there is none, falls back to Reset() when growth ends, and then copies the pixels
 * with Blit(). Blank glyphs and failures enter the map too, so a repeated request costs one
 * lookup. Changes to the image are merged into one dirty rectangle that lasts until ClearDirty().
 */
#include "engine/ui/text/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/ui/text/FontLibrary.h"

namespace engine {
namespace {

constexpr int kGap = 1;  // empty pixels between glyphs and around the image's edges

// Starts at 64 and doubles, stopping at 32768 even for a larger value: 500 gives 512, and zero or
// a negative value gives 64.
int PowerOfTwoAtLeast(int value) {
    int p = 64;
    while (p < value && p < (1 << 15)) p <<= 1;
    return p;
}

// The size is held as an integer count of 1/64 pixel, so float sizes that round alike share one
// entry.
struct Key {
    int32_t face;
    uint32_t glyph;
    int32_t size26;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& k) const {
        uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(k.face)) * 0x9E3779B97F4A7C15ull;
        // Get() keeps the size at or below 2048 * 64 = 2^17, so the glyph shifted by 24 bits does
        // not overlap it.
        h ^= (static_cast<uint64_t>(k.glyph) << 24) ^ static_cast<uint64_t>(k.size26);
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
};

// A strip whose height is fixed when it opens. Glyphs are added left to right and none is removed
// singly, so x only rises.
struct Shelf {
    int y = 0;
    int height = 0;
    int x = kGap;  // next free column
};

}  // namespace

struct GlyphAtlas::State {
    explicit State(FontLibrary& f) : fonts(f) {}
    FontLibrary& fonts;
    int width = 0;
    int height = 0;
    int maxSize = 0;
    std::vector<uint8_t> pixels;
    std::vector<Shelf> shelves;
    int nextShelfY = kGap;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs;
    bool dirty = false;
    AtlasRect dirtyRect;
    uint32_t generation = 0;

    // Keeps the bounding box of all changes: {1, 1, 10, 12} joined with {12, 1, 8, 9} becomes {1,
    // 1, 19, 12}. It may cover pixels that did not change.
    void MarkDirty(const AtlasRect& r) {
        if (!dirty) {
            dirtyRect = r;
            dirty = true;
            return;
        }
        const int x0 = std::min(dirtyRect.x, r.x);
        const int y0 = std::min(dirtyRect.y, r.y);
        const int x1 = std::max(dirtyRect.x + dirtyRect.width, r.x + r.width);
        const int y1 = std::max(dirtyRect.y + dirtyRect.height, r.y + r.height);
        dirtyRect = {x0, y0, x1 - x0, y1 - y0};
    }

    // Shelf packing: the tightest shelf that fits unless it wastes more than half the glyph's
    // height and a new shelf can still be opened.
    bool Allocate(int w, int h, int& outX, int& outY) {
        Shelf* best = nullptr;
        for (Shelf& shelf : shelves) {
            // The gap after the glyph must lie inside the image too. The test uses the current
            // width, so existing shelves gain room when Grow() widens the image.
            if (shelf.height < h || shelf.x + w + kGap > width) continue;
            if (!best || shelf.height < best->height) best = &shelf;
        }
        const int newHeight = (h + 3) & ~3;  // rounded so near-equal heights share a shelf
        const bool canOpen = nextShelfY + std::min(newHeight, height) + kGap <= height;
        // For h = 10, a shelf of up to 10 + 5 + 2 = 17 rows is accepted; a taller one is used only
        // when no new shelf can be opened.
        if (best && (best->height <= h + h / 2 + 2 || !canOpen)) {
            outX = best->x;
            outY = best->y;
            best->x += w + kGap;
            return true;
        }
        if (!canOpen || w + 2 * kGap > width) return false;
        Shelf shelf;
        shelf.y = nextShelfY;
        shelf.height = std::min(newHeight, height - nextShelfY - kGap);
        if (shelf.height < h) return false;
        nextShelfY += shelf.height + kGap;
        outX = shelf.x;
        outY = shelf.y;
        shelf.x += w + kGap;
        shelves.push_back(shelf);
        return true;
    }

    // Doubles the smaller side, keeping every pixel at its coordinates.
    bool Grow() {
        // Both sides and maxSize are powers of two, so doubling a side that is below the limit
        // cannot pass it. From 512x512 the width goes first, giving 1024x512, then the height,
        // giving 1024x1024.
        if (width >= maxSize && height >= maxSize) return false;
        int newWidth = width;
        int newHeight = height;
        if (height >= maxSize || (width <= height && width < maxSize))
            newWidth *= 2;
        else
            newHeight *= 2;
        std::vector<uint8_t> grown(static_cast<std::size_t>(newWidth) * newHeight, 0);
        // Rows are copied one by one because the row stride changes with the width.
        for (int row = 0; row < height; ++row)
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row) * width, width,
                        grown.begin() + static_cast<std::ptrdiff_t>(row) * newWidth);
        pixels.swap(grown);
        width = newWidth;
        height = newHeight;
        // Shelves, map and generation are left alone: rectangles stay valid, but texture
        // coordinates worked out from the old size do not.
        MarkDirty({0, 0, width, height});
        return true;
    }

    // Pixels, shelves and map have to be emptied together: a glyph left in the map would point at
    // space that is about to be handed out again.
    void Reset() {
        std::fill(pixels.begin(), pixels.end(), uint8_t{0});
        shelves.clear();
        nextShelfY = kGap;
        glyphs.clear();
        ++generation;
        MarkDirty({0, 0, width, height});
    }

    // Does no bounds check, so x and y must come from Allocate() for this bitmap's width and rows.
    void Blit(const FT_Bitmap& bitmap, int x, int y, int scale) {
        const int rows = static_cast<int>(bitmap.rows);
        const int cols = static_cast<int>(bitmap.width);
        const int pitch = bitmap.pitch;
        for (int r = 0; r < rows; ++r) {
            // With a negative pitch the buffer begins with the bottom row: for 3 rows and a pitch
            // of -4, the top row is at offset 8.
            const unsigned char* src =
                pitch >= 0 ? bitmap.buffer + static_cast<std::ptrdiff_t>(r) * pitch
                           : bitmap.buffer + static_cast<std::ptrdiff_t>(rows - 1 - r) * -pitch;
            uint8_t* dst = pixels.data() + static_cast<std::ptrdiff_t>(y + r) * width + x;
            for (int c = 0; c < cols; ++c)
                dst[c] = static_cast<uint8_t>(std::min(255, src[c] * scale));
        }
    }
};

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, int width, int height, int maxSize)
    : m_state(std::make_unique<State>(fonts)) {
    State& s = *m_state;
    // Set before width and height, which are capped by it.
    s.maxSize = PowerOfTwoAtLeast(maxSize);
    s.width = std::min(PowerOfTwoAtLeast(width), s.maxSize);
    s.height = std::min(PowerOfTwoAtLeast(height), s.maxSize);
    s.pixels.assign(static_cast<std::size_t>(s.width) * s.height, 0);
    // Makes the first upload cover the whole blank image.
    s.MarkDirty({0, 0, s.width, s.height});
}

GlyphAtlas::~GlyphAtlas() = default;

AtlasGlyph GlyphAtlas::Get(int face, uint32_t glyph, float pixelSize) {
    State& s = *m_state;
    // NaN and infinities become 1 px first, because std::clamp would let NaN through to lround.
    const float px = std::clamp(std::isfinite(pixelSize) ? pixelSize : 1.0f, 1.0f, 2048.0f);
    const Key key{face, glyph, static_cast<int32_t>(std::lround(px * 64.0f))};
    if (auto it = s.glyphs.find(key); it != s.glyphs.end()) return it->second;

    AtlasGlyph out;
    FT_Face ft = s.fonts.NativeFace(face, px);
    if (!ft) {
        Log::Line("glyph atlas: no face ", face, " for glyph ", glyph, "; it is not drawn");
        // Caching the failure keeps the log line from repeating until Reset() empties the map.
        s.glyphs[key] = out;
        return out;
    }
    if (const FT_Error error = FT_Load_Glyph(ft, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) {
        Log::Line("glyph atlas: cannot rasterise glyph ", glyph, " of '", s.fonts.Info(face).family,
                  "' at ", px, " px: FreeType error ", error, "; it is not drawn");
        s.glyphs[key] = out;
        return out;
    }
    // The slot belongs to the face and the next glyph loaded into that face overwrites it, so its
    // bitmap has to be copied before then.
    const FT_GlyphSlot slot = ft->glyph;
    out.bearingX = static_cast<float>(slot->bitmap_left);
    out.bearingY = static_cast<float>(slot->bitmap_top);
    const int w = static_cast<int>(slot->bitmap.width);
    const int h = static_cast<int>(slot->bitmap.rows);
    // A glyph without pixels is a success: it is found, has an empty rectangle and takes no room.
    if (w == 0 || h == 0) {
        out.found = true;
        s.glyphs[key] = out;
        return out;
    }
    // Tested before Allocate(), so that a glyph larger than the limit does not force growth and a
    // reset.
    if (w + 2 * kGap > s.maxSize || h + 2 * kGap > s.maxSize) {
        Log::Line("glyph atlas: glyph ", glyph, " of '", s.fonts.Info(face).family, "' at ", px,
                  " px is ", w, "x", h, ", larger than the atlas may grow (", s.maxSize,
                  "); it is not drawn");
        s.glyphs[key] = out;
        return out;
    }

    // Gray bitmaps are copied as they are; other formats are converted to 8 bits first.
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    const FT_Bitmap* source = &slot->bitmap;
    int scale = 1;
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (FT_Bitmap_Convert(ft->glyph->library, &slot->bitmap, &converted, 1) != 0) {
            Log::Line("glyph atlas: glyph ", glyph, " of '", s.fonts.Info(face).family,
                      "' has a bitmap format that cannot be converted; it is not drawn");
            s.glyphs[key] = out;
            return out;
        }
        source = &converted;
        // Converted pixels run from 0 to num_grays - 1 and are stretched to 255: a 1-bit bitmap
        // has 2 grays and gets 255 / 1 = 255, one with 16 grays gets 255 / 15 = 17.
        scale = 255 / std::max(1, converted.num_grays - 1);
    }

    int x = 0;
    int y = 0;
    bool placed = s.Allocate(w, h, x, y);
    while (!placed && s.Grow()) placed = s.Allocate(w, h, x, y);
    if (!placed) {
        // Every other glyph is lost here, and those still in use are rasterised again when next
        // requested.
        s.Reset();
        placed = s.Allocate(w, h, x, y);
    }
    if (placed) {
        s.Blit(*source, x, y, scale);
        out.rect = {x, y, w, h};
        out.found = true;
        s.MarkDirty(out.rect);
    }
    FT_Bitmap_Done(ft->glyph->library, &converted);
    // Stored after placement, since Reset() above would have wiped an earlier entry.
    s.glyphs[key] = out;
    return out;
}

int GlyphAtlas::Width() const {
    return m_state->width;
}
int GlyphAtlas::Height() const {
    return m_state->height;
}
const std::vector<uint8_t>& GlyphAtlas::Pixels() const {
    return m_state->pixels;
}
bool GlyphAtlas::Dirty() const {
    return m_state->dirty;
}
AtlasRect GlyphAtlas::DirtyRect() const {
    // The stored rectangle keeps its old value after ClearDirty(), so the flag decides whether it
    // counts.
    return m_state->dirty ? m_state->dirtyRect : AtlasRect{};
}
void GlyphAtlas::ClearDirty() {
    m_state->dirty = false;
}
uint32_t GlyphAtlas::Generation() const {
    return m_state->generation;
}
std::size_t GlyphAtlas::GlyphCount() const {
    return m_state->glyphs.size();
}
void GlyphAtlas::Clear() {
    m_state->Reset();
}

}  // namespace engine
