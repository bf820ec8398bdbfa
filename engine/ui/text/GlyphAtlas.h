#pragma once
// Rasterised glyphs packed into one single-channel (coverage) image, CPU side.
//
// The renderer uploads Pixels() when Dirty() and draws glyph quads from the rectangles Get()
// returns. Glyphs are rasterised with FreeType on first use and packed on shelves, with a one
// pixel gap so that bilinear sampling never bleeds between neighbours. When the image is full it
// doubles (width and height in turn, keeping every rectangle where it was) up to maxSize; when
// it cannot grow any more it is cleared and packing starts again: Generation() then changes and
// every rectangle obtained before is stale.
//
// Drawing a TextLayout: for each glyph g, `AtlasGlyph a = atlas.Get(g.face, g.glyph,
// layout.pixelSize)`; unless a.rect is empty, its quad's top-left corner in layout coordinates
// is (g.x + g.offsetX + a.bearingX, g.y + g.offsetY - a.bearingY), its size a.rect's, and its
// texture coordinates a.rect divided by the atlas size.
//
// Main thread only. No graphics API here.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class FontLibrary;

/// A rectangle of atlas pixels: x to the right, y downward from the image's first row.
struct AtlasRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

/// Where a glyph's bitmap is and how it sits on the pen position.
struct AtlasGlyph {
    AtlasRect rect;         ///< the bitmap; empty for blank glyphs such as spaces
    float bearingX = 0.0f;  ///< pen position to the bitmap's left edge, pixels
    float bearingY = 0.0f;  ///< baseline up to the bitmap's top edge, pixels (in layout
                            ///< coordinates the top edge is at baseline - bearingY)
    bool found = false;     ///< false when the face or glyph could not be rasterised
};

class GlyphAtlas {
public:
    /// `width`, `height` and `maxSize` are rounded up to powers of two (at least 64).
    explicit GlyphAtlas(FontLibrary& fonts, int width = 512, int height = 512, int maxSize = 4096);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The glyph `glyph` of `face` at `pixelSize` (rounded to 1/64 px, as the shaper does),
    /// rasterised and packed on first use. Failures log one line per glyph and come back with
    /// found == false.
    AtlasGlyph Get(int face, uint32_t glyph, float pixelSize);

    int Width() const;
    int Height() const;
    /// Width() × Height() coverage values, row by row from the top.
    const std::vector<uint8_t>& Pixels() const;

    /// Whether pixels changed since the last ClearDirty, and the rectangle that holds every
    /// change (the whole image after a growth or a clear: the texture must be re-created when
    /// Width or Height changed).
    bool Dirty() const;
    AtlasRect DirtyRect() const;
    void ClearDirty();

    /// Changes each time the atlas is cleared, by Clear() or because it was full at maxSize.
    uint32_t Generation() const;
    /// Glyphs held, blank ones included.
    std::size_t GlyphCount() const;
    /// Forgets every glyph and blanks the image (keeps its size).
    void Clear();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace engine
