/*
 * Checks a label from its markup to what is hit and drawn: link lookup by screen point, vertex
 * colours in the UI batches, and the pixel size at which glyphs are shaped. MakeText runs a frame
 * after setting the text, so a test can read the layout straight away; after a later change of
 * colour or screen size the tests run another frame first.
 */
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBatch.h"

using namespace engine;
using namespace uitest;

namespace {

class TextTest : public UITest {
protected:
    Text& MakeText(const std::string& markup, Vec2 size = {600, 200}) {
        Canvas& canvas = MakeCanvas();
        RectTransform& rt = MakeRect(canvas.transform(), "Label", {0, 0}, size);
        Text& t = rt.gameObject().AddComponent<Text>();
        t.SetFontSize(40);
        t.SetText(markup);
        Frame();
        return t;
    }
    /// Screen point at the middle of the first glyph whose link index is `link`.
    Vec2 GlyphPoint(Text& t, int link) {
        // Corner 1 is the label's top left. Layout offsets grow downwards while screen y grows
        // upwards, hence the subtraction. A link of -1 finds the first glyph outside any link.
        const auto layout = t.layout();
        std::array<Vec2, 4> c;
        EXPECT_TRUE(t.rectTransform()->GetScreenCorners(c));
        for (const ShapedGlyph& g : layout->glyphs)
            if (g.link == link) {
                const TextLine& line = layout->lines[g.line];
                return {c[1].x + g.x + g.advanceX * 0.5f,
                        c[1].y - (line.top + layout->lineHeight * 0.5f)};
            }
        // Only records the failure; the caller carries on with a zero point.
        ADD_FAILURE() << "no glyph with link " << link;
        return {};
    }
};

}  // namespace

TEST_F(TextTest, LinkHitTestGivesTheAddressOnTheLinkAndMinusOneOutside) {
    Text& t = MakeText(
        "Read the <link=\"https://example.org/terms\">terms</link> and the "
        "<link=\"https://example.org/privacy\">privacy notice</link>.");
    EXPECT_EQ(t.visibleText(), "Read the terms and the privacy notice.");
    ASSERT_EQ(t.linkCount(), 2);

    const int onTerms = t.LinkAt(GlyphPoint(t, 0), nullptr);
    ASSERT_EQ(onTerms, 0);
    EXPECT_EQ(t.linkAddress(onTerms), "https://example.org/terms");
    EXPECT_EQ(t.linkAddress(t.LinkAt(GlyphPoint(t, 1), nullptr)), "https://example.org/privacy");
    // On "Read", below the lines, and beside the label: no link.
    EXPECT_EQ(t.LinkAt(GlyphPoint(t, -1), nullptr), -1);
    // The 600 x 200 label covers x 60 to 660 and y 540 to 740, so this point is inside it but
    // under the text, while x = 20 is outside.
    EXPECT_EQ(t.LinkAt({360, 545}, nullptr), -1);
    EXPECT_EQ(t.LinkAt({20, 700}, nullptr), -1);
    // Only indices 0 and 1 exist; one out of range gives an empty string.
    EXPECT_EQ(t.linkAddress(5), "");
}

TEST_F(TextTest, ColourSpansKeepTheirColourAndTheRestTakesTheLabels) {
    Text& t = MakeText("<color=#FF0000>R</color>G");
    t.SetColor({0, 0, 1, 0.5f});
    Frame();
    UISystem& system = ui();
    system.BuildBatches();
    const UIBatchList& b = system.batches();
    ASSERT_EQ(b.vertices.size(), 8u);  // two glyph quads
    // Four vertices per glyph, so vertex 4 starts the G. The span replaces only the RGB: both
    // glyphs take the label's alpha, 0.5 * 255 rounded to 128.
    const uint8_t* red = b.vertices[0].color;
    const uint8_t* blue = b.vertices[4].color;
    EXPECT_EQ((std::array<int, 4>{red[0], red[1], red[2], red[3]}),
              (std::array<int, 4>{255, 0, 0, 128}));
    EXPECT_EQ((std::array<int, 4>{blue[0], blue[1], blue[2], blue[3]}),
              (std::array<int, 4>{0, 0, 255, 128}));
    // Colour is stored per vertex, so differently coloured glyphs can share one batch.
    ASSERT_EQ(b.batches.size(), 1u);
    ASSERT_NE(b.batches[0].texture, nullptr);
    EXPECT_EQ(b.batches[0].texture->format, UITextureFormat::Alpha8);
}

TEST_F(TextTest, GlyphsStaySharpOnABiggerScreen) {
    // Twice the pixels: glyphs are shaped at twice the size, the label keeps its canvas size.
    Display::SetScreenSize(1440, 2560);
    Text& t = MakeText("Stage 10");
    EXPECT_NEAR(t.layout()->pixelSize, 80.0f, 1e-3f);
    Display::SetScreenSize(720, 1280);
    Frame();
    EXPECT_NEAR(t.layout()->pixelSize, 40.0f, 1e-3f);
}
