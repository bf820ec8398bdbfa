// The shaper drives FriBiDi and HarfBuzz itself (keeping HarfBuzz fonts between calls); libraqm
// does the same work from scratch on every call. On one face both must give the same glyphs in
// the same visual order, which pins the shaper's bidi runs, rule L2 reordering and script runs.
#include <raqm.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/text/TextShaper.h"

namespace engine {
namespace {

struct Glyph {
    uint32_t glyph;
    uint32_t cluster;
    float advance;
};

std::vector<Glyph> ShapeWithRaqm(FT_Face face, const std::string& text) {
    std::vector<Glyph> out;
    raqm_t* rq = raqm_create();
    EXPECT_TRUE(raqm_set_text_utf8(rq, text.data(), text.size()));
    EXPECT_TRUE(raqm_set_par_direction(rq, RAQM_DIRECTION_DEFAULT));
    EXPECT_TRUE(raqm_set_freetype_face(rq, face));
    EXPECT_TRUE(raqm_set_freetype_load_flags(rq, FT_LOAD_NO_HINTING));
    EXPECT_TRUE(raqm_layout(rq));
    std::size_t count = 0;
    const raqm_glyph_t* glyphs = raqm_get_glyphs(rq, &count);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(
            {glyphs[i].index, glyphs[i].cluster, static_cast<float>(glyphs[i].x_advance) / 64.0f});
    raqm_destroy(rq);
    return out;
}

TEST(TextShaperReference, MatchesLibraqmOnBidirectionalText) {
    FontLibrary fonts;
    // DejaVu Sans covers Latin, Arabic and Hebrew, so one face serves every sample.
    fonts.SetFamilies("", {"DejaVu Sans"});
    TextShaper shaper(fonts);
    TextStyle style;
    style.pixelSize = 24.0f;
    const int face = fonts.PrimaryFace("en");
    ASSERT_GE(face, 0);
    ASSERT_EQ(fonts.Info(face).family, "DejaVu Sans");

    const char* samples[] = {
        "مرحبا بالعالم",      "Hello مرحبا 123",        "abc (مرحبا) def",
        "مرحبا (abc) 12.5%!", "שלום עולם, hello world", "نص 1234 نص و 56",
        "بِسْمِ اللَّهِ",           "one two שלוש ארבע five", "a \u202Bשלום abc\u202C b",
    };
    for (const char* sample : samples) {
        const std::string text = sample;
        const auto layout = shaper.Shape(text, style);
        const std::vector<Glyph> expected = ShapeWithRaqm(fonts.NativeFace(face, 24.0f), text);
        ASSERT_EQ(layout->glyphs.size(), expected.size()) << text;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const ShapedGlyph& g = layout->glyphs[i];
            EXPECT_EQ(g.face, face);
            EXPECT_EQ(g.glyph, expected[i].glyph) << text << " glyph " << i;
            EXPECT_EQ(g.cluster, expected[i].cluster) << text << " glyph " << i;
            EXPECT_NEAR(g.advanceX, expected[i].advance, 1.0f / 32.0f) << text << " glyph " << i;
        }
    }
}

}  // namespace
}  // namespace engine
