/*
 * Rasterises real glyphs into a GlyphAtlas and checks where they land, what they look like and
 * what happens when space runs out. The font library supplies face indices, and Get returns a
 * cached or newly packed rect for a face, glyph and size. An atlas grows up to the limit given at
 * construction and keeps its contents; once full at that limit it clears itself and raises
 * Generation, which makes rects handed out earlier stale.
 */
#include "engine/ui/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/TextShaper.h"

namespace engine {
namespace {

// Rects are half-open, so neighbours that only touch do not overlap: x 0 with width 10 against x
// 10 fails the test 10 < 10.
bool Overlap(const AtlasRect& a, const AtlasRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// One lookup key and the answer first given for it, kept to compare with a later lookup.
struct Placed {
    int face;
    uint32_t glyph;
    float size;
    AtlasGlyph atlas;
};

TEST(GlyphAtlas, PacksManyGlyphsWithoutOverlapAndGrows) {
    FontLibrary& fonts = FontLibrary::Shared();
    GlyphAtlas atlas(fonts, 128, 128, 2048);
    const int latin = fonts.PrimaryFace("en");
    const int cjk = fonts.PrimaryFace("ja");
    std::vector<Placed> placed;
    for (uint32_t g = 1; g < 400; ++g) placed.push_back({latin, g, 20.0f, {}});
    for (uint32_t g = 1000; g < 1300; ++g) placed.push_back({cjk, g, 32.0f, {}});
    // Glyphs 36 to 99 were already requested at 20 px, so these entries are distinct only if size
    // is part of the key. Together the loops ask for 399 + 300 + 64 = 763 glyphs.
    for (uint32_t g = 36; g < 100; ++g) placed.push_back({latin, g, 48.0f, {}});
    for (Placed& p : placed) p.atlas = atlas.Get(p.face, p.glyph, p.size);

    EXPECT_EQ(atlas.Generation(), 0u) << "grew instead of clearing";
    EXPECT_GT(atlas.Width() * atlas.Height(), 128 * 128);
    ASSERT_EQ(atlas.Pixels().size(), static_cast<std::size_t>(atlas.Width() * atlas.Height()));
    std::vector<AtlasRect> rects;
    for (const Placed& p : placed) {
        ASSERT_TRUE(p.atlas.found) << p.glyph;
        // A later lookup answers from the cache, unchanged, even after growth.
        const AtlasGlyph again = atlas.Get(p.face, p.glyph, p.size);
        EXPECT_EQ(again.rect.x, p.atlas.rect.x);
        EXPECT_EQ(again.rect.y, p.atlas.rect.y);
        // Glyphs without ink take no space, so they have no position to check.
        if (p.atlas.rect.Empty()) continue;
        const AtlasRect& r = p.atlas.rect;
        // Every bitmap stays at least one pixel away from each edge of the atlas.
        EXPECT_GE(r.x, 1);
        EXPECT_GE(r.y, 1);
        EXPECT_LE(r.x + r.width, atlas.Width() - 1);
        EXPECT_LE(r.y + r.height, atlas.Height() - 1);
        rects.push_back(r);
    }
    ASSERT_GT(rects.size(), 600u);
    // Sorted by top edge, the inner loop below can stop at the first rect that starts at or under
    // the bottom of rect i, since no later one can reach it.
    std::sort(rects.begin(), rects.end(), [](const AtlasRect& a, const AtlasRect& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size() && rects[j].y < rects[i].y + rects[i].height;
             ++j)
            EXPECT_FALSE(Overlap(rects[i], rects[j])) << i << " and " << j;
    EXPECT_EQ(atlas.GlyphCount(), placed.size());
}

TEST(GlyphAtlas, RasterisesCoverageAndTracksDirtyPixels) {
    FontLibrary& fonts = FontLibrary::Shared();
    TextShaper shaper(fonts);
    TextStyle style;
    style.pixelSize = 40.0f;
    const auto layout = shaper.Shape("H ", style);
    ASSERT_EQ(layout->glyphs.size(), 2u);
    GlyphAtlas atlas(fonts, 256, 256);
    // Start with no dirt, so that what is seen later comes from the lookup of the "H" alone.
    atlas.ClearDirty();
    EXPECT_FALSE(atlas.Dirty());

    const ShapedGlyph& h = layout->glyphs[0];
    const AtlasGlyph glyph = atlas.Get(h.face, h.glyph, layout->pixelSize);
    ASSERT_TRUE(glyph.found);
    ASSERT_FALSE(glyph.rect.Empty());
    // An "H" at 40 px: about 29 px of cap height standing on the baseline, ink in both stems.
    EXPECT_NEAR(glyph.bearingY, 29.0f, 2.0f);
    // bearingY is the height of the bitmap's top above the baseline; an "H" has nothing below it,
    // so the two agree.
    EXPECT_NEAR(static_cast<float>(glyph.rect.height), glyph.bearingY, 1.0f);
    EXPECT_GT(glyph.bearingX, 0.0f);
    int inked = 0;
    // Pixels hold one coverage byte each in rows of the atlas width, not the glyph width. Each
    // comparison adds 0 or 1, which counts the pixels more than half covered.
    for (int y = 0; y < glyph.rect.height; ++y)
        for (int x = 0; x < glyph.rect.width; ++x)
            inked += atlas.Pixels()[(glyph.rect.y + y) * atlas.Width() + glyph.rect.x + x] > 128;
    EXPECT_GT(inked, glyph.rect.width * glyph.rect.height / 4);
    EXPECT_TRUE(atlas.Dirty());
    const AtlasRect dirty = atlas.DirtyRect();
    EXPECT_LE(dirty.x, glyph.rect.x);
    EXPECT_GE(dirty.x + dirty.width, glyph.rect.x + glyph.rect.width);

    // A space has an advance but no bitmap: no pixels, no packing, no dirt.
    atlas.ClearDirty();
    const ShapedGlyph& space = layout->glyphs[1];
    const AtlasGlyph blank = atlas.Get(space.face, space.glyph, layout->pixelSize);
    EXPECT_TRUE(blank.found);
    EXPECT_TRUE(blank.rect.Empty());
    EXPECT_FALSE(atlas.Dirty());

    // A bad face is reported, not rasterised.
    EXPECT_FALSE(atlas.Get(-7, 1, 20.0f).found);
}

TEST(GlyphAtlas, ClearsAndRepacksWhenFullAtItsLargestSize) {
    FontLibrary& fonts = FontLibrary::Shared();
    GlyphAtlas atlas(fonts, 64, 64, 128);
    const int cjk = fonts.PrimaryFace("ja");
    uint32_t generation = atlas.Generation();
    AtlasGlyph last;
    // A hundred glyphs of 40 px cannot fit into 128 × 128, so the atlas must first grow to its
    // limit and then start over at least once.
    for (uint32_t g = 1000; g < 1100; ++g) last = atlas.Get(cjk, g, 40.0f);
    EXPECT_EQ(atlas.Width(), 128);
    EXPECT_EQ(atlas.Height(), 128);
    EXPECT_GT(atlas.Generation(), generation) << "a full atlas at its limit starts over";
    EXPECT_TRUE(last.found);
    // Counts only the glyphs packed since the last clear.
    EXPECT_LT(atlas.GlyphCount(), 100u);
    // Read again because the loop has moved it on; an explicit Clear must add exactly one.
    generation = atlas.Generation();
    atlas.Clear();
    EXPECT_EQ(atlas.Generation(), generation + 1);
    EXPECT_EQ(atlas.GlyphCount(), 0u);
    EXPECT_TRUE(std::all_of(atlas.Pixels().begin(), atlas.Pixels().end(),
                            [](uint8_t v) { return v == 0; }));
}

}  // namespace
}  // namespace engine
