/*
 * Shapes real strings with the shared font library and checks the layouts that come back: which
 * face and glyph each character gets, where it stands and how lines are cut. A layout holds its
 * glyphs in visual order, left to right, each with a cluster, the byte offset of its source text;
 * a line names both a range of those glyphs and a range of bytes. Most checks go from one to the
 * other through clusters, so the byte positions in the samples matter. Each test has a shaper, and
 * so a layout cache, of its own, while loaded faces are shared between tests.
 */
#include "engine/ui/text/TextShaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/text/RichText.h"

namespace engine {
namespace {

// Leaves wrapping and the box at their defaults, so text breaks at explicit newlines alone.
TextStyle Style(const char* language, float size = 24.0f) {
    TextStyle style;
    style.language = language;
    style.pixelSize = size;
    return style;
}

TextStyle Wrapped(const char* language, float width) {
    TextStyle style = Style(language);
    style.wrap = true;
    style.boxWidth = width;
    return style;
}

// Face numbers are indices into one library, so this holds for layouts from shapers built on
// FontLibrary::Shared().
std::string FamilyOf(const ShapedGlyph& g) {
    return FontLibrary::Shared().Info(g.face).family;
}

// The range is half-open and in bytes. It leaves out the newline or the space at which the line
// was broken, so joining lines again may need those put back. The text must be the one the layout
// was shaped from.
std::string LineText(std::string_view text, const TextLine& line) {
    return std::string(text.substr(line.textBegin, line.textEnd - line.textBegin));
}

class TextShaperTest : public ::testing::Test {
protected:
    TextShaper shaper{FontLibrary::Shared()};
};

TEST_F(TextShaperTest, ArabicIsJoinedAndRightToLeft) {
    // Each Arabic letter takes two bytes: the first word is bytes 0 to 9, the space byte 10, the
    // second word 11 to 24. Glyph 0 is the leftmost on screen and so the last letter, with cluster
    // 23.
    const std::string text = "مرحبا بالعالم";
    const auto layout = shaper.Shape(text, Style("ar"));
    ASSERT_EQ(layout->lines.size(), 1u);
    EXPECT_TRUE(layout->lines[0].rightToLeft);
    ASSERT_EQ(layout->glyphs.size(), 13u);  // 12 letters and a space, no ligature here

    int joined = 0;
    int letters = 0;
    for (std::size_t i = 0; i < layout->glyphs.size(); ++i) {
        const ShapedGlyph& g = layout->glyphs[i];
        EXPECT_EQ(FamilyOf(g), "Noto Sans Arabic");
        if (i > 0) {
            EXPECT_LT(g.cluster, layout->glyphs[i - 1].cluster) << "clusters decrease along x";
            EXPECT_GT(g.x, layout->glyphs[i - 1].x);
        }
        // A space has no joined form, and it is a single byte, so the two-byte cut below would
        // take half a letter with it.
        if (text[g.cluster] == ' ') continue;
        // The same letter shaped alone takes its isolated form.
        const auto alone = shaper.Shape(text.substr(g.cluster, 2), Style("ar"));
        // Checked before use, because glyphs[0] is read two lines down.
        ASSERT_EQ(alone->glyphs.size(), 1u);
        ++letters;
        if (alone->glyphs[0].glyph != g.glyph) ++joined;
    }
    EXPECT_EQ(letters, 12);
    EXPECT_EQ(joined, letters) << "every letter of these two words joins a neighbour";
}

TEST_F(TextShaperTest, MixedDirectionLineOrdersRunsVisually) {
    const std::string text = "Hello مرحبا 123";
    const auto layout = shaper.Shape(text, Style("en"));
    ASSERT_EQ(layout->lines.size(), 1u);
    EXPECT_FALSE(layout->lines[0].rightToLeft);
    // Logical bytes: "Hello " 0..5, Arabic 6..15, ' ' 16, "123" 17..19.
    std::vector<uint32_t> clusters;
    for (const ShapedGlyph& g : layout->glyphs) clusters.push_back(g.cluster);
    ASSERT_EQ(clusters.size(), 15u);
    // "Hello " first, left to right.
    EXPECT_EQ(std::vector<uint32_t>(clusters.begin(), clusters.begin() + 6),
              (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    // The Arabic word with the number after it forms one right-to-left run: read from the right,
    // the Arabic comes first, then the number, whose digits keep their own left-to-right order.
    EXPECT_EQ(std::vector<uint32_t>(clusters.begin() + 6, clusters.end()),
              (std::vector<uint32_t>{17, 18, 19, 16, 14, 12, 10, 8, 6}));
    // The Arabic letters start at index 10, after six glyphs for "Hello ", three digits and the
    // space. Which face serves those digits and that space is left open.
    for (std::size_t i = 10; i < clusters.size(); ++i)
        EXPECT_EQ(FamilyOf(layout->glyphs[i]), "Noto Sans Arabic");
    EXPECT_EQ(FamilyOf(layout->glyphs[0]), "Noto Sans");

    // In a right-to-left paragraph the same words line up the other way round.
    TextStyle rtl = Style("en");
    // The first strong letter is Latin, so without this the paragraph would be left to right, as
    // it was above.
    rtl.direction = TextDirection::RightToLeft;
    const auto flipped = shaper.Shape(text, rtl);
    EXPECT_TRUE(flipped->lines[0].rightToLeft);
    // Left to right on screen: "123", the Arabic word, then "Hello" at the right end, still
    // spelled left to right.
    EXPECT_EQ(flipped->glyphs.front().cluster, 17u);
    // The last five glyphs spell "Hello": 'H' with cluster 0 is fifth from the end and 'o' with
    // cluster 4 is last.
    EXPECT_EQ(flipped->glyphs[flipped->glyphs.size() - 5].cluster, 0u);
    EXPECT_EQ(flipped->glyphs.back().cluster, 4u);
}

TEST_F(TextShaperTest, JapaneseIsShapedWithACjkFace) {
    const auto layout = shaper.Shape("こんにちは世界", Style("ja"));
    ASSERT_EQ(layout->glyphs.size(), 7u);
    for (const ShapedGlyph& g : layout->glyphs) {
        EXPECT_NE(FamilyOf(g).find("CJK"), std::string::npos) << FamilyOf(g);
        EXPECT_NE(g.glyph, 0u) << "no missing-glyph boxes";
        EXPECT_FLOAT_EQ(g.advanceX, 24.0f);  // full-width at the em size
    }
}

TEST_F(TextShaperTest, CjkLanguagesPickTheirOwnFaces) {
    const struct {
        const char* language;
        const char* text;
        const char* family;
    } cases[] = {
        {"ja", "骨", "Noto Sans CJK JP"},
        {"ko", "안녕하세요", "Noto Sans CJK KR"},
        {"zh-Hans", "骨", "Noto Sans CJK SC"},
        {"zh-Hant", "骨", "Noto Sans CJK TC"},
    };
    // The character 骨 has one code point in all these languages, so nothing but the style's
    // language can choose between the faces. Korean is tried with Hangul instead.
    for (const auto& c : cases) {
        const auto layout = shaper.Shape(c.text, Style(c.language));
        ASSERT_FALSE(layout->glyphs.empty());
        for (const ShapedGlyph& g : layout->glyphs) EXPECT_EQ(FamilyOf(g), c.family) << c.language;
    }
    // 骨 is drawn differently in Japan, mainland China and Taiwan: three distinct glyphs.
    const uint32_t ja = shaper.Shape("骨", Style("ja"))->glyphs[0].glyph;
    const uint32_t hans = shaper.Shape("骨", Style("zh-Hans"))->glyphs[0].glyph;
    const uint32_t hant = shaper.Shape("骨", Style("zh-Hant"))->glyphs[0].glyph;
    // All three pairs are compared, since two inequalities would still let the first and last
    // glyph be equal.
    EXPECT_NE(ja, hans);
    EXPECT_NE(hans, hant);
    EXPECT_NE(ja, hant);
}

TEST_F(TextShaperTest, ForeignRunFallsBackToAFaceThatHasIt) {
    const std::string text = "Hi こんにちは!";
    const auto layout = shaper.Shape(text, Style("en"));
    ASSERT_EQ(layout->glyphs.size(), 9u);
    for (const ShapedGlyph& g : layout->glyphs) {
        EXPECT_NE(g.glyph, 0u);
        // "Hi " is bytes 0 to 2, the five kana take three bytes each, 3 to 17, and '!' is byte 18.
        // Comparing with this flag checks both ways: kana must come from a CJK face and the Latin
        // characters must not.
        const bool kana = g.cluster >= 3 && g.cluster < 18;
        EXPECT_EQ(FamilyOf(g).starts_with("Noto Sans CJK"), kana) << g.cluster;
    }
    EXPECT_EQ(FamilyOf(layout->glyphs.back()), "Noto Sans");  // '!' back in the primary face
}

TEST_F(TextShaperTest, WrapsEnglishAtSpaces) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const auto layout = shaper.Shape(text, Wrapped("en", 120.0f));
    ASSERT_GT(layout->lines.size(), 2u);
    std::string rejoined;
    for (const TextLine& line : layout->lines) {
        EXPECT_LE(line.width, 120.0f);
        const std::string shown = LineText(text, line);
        EXPECT_FALSE(shown.starts_with(' ')) << shown;
        EXPECT_FALSE(shown.ends_with(' ')) << shown;
        // Puts back one space for each break. A word cut in the middle would gain a space here,
        // and a lost word would leave a gap, so either shows up in the comparison below.
        rejoined += (rejoined.empty() ? "" : " ") + shown;
    }
    EXPECT_EQ(rejoined, text) << "breaks fall on spaces only, and the spaces vanish";
    // Greedy filling: the first word of each next line would not have fitted.
    for (std::size_t i = 0; i + 1 < layout->lines.size(); ++i) {
        const TextLine& next = layout->lines[i + 1];
        // When the next line is a single word, find gives npos and substr takes the whole line.
        const std::string word = LineText(text, next).substr(0, LineText(text, next).find(' '));
        // Shaped without wrapping, so the width is that of the line with one more word on it.
        const auto longer =
            shaper.Shape(LineText(text, layout->lines[i]) + " " + word, Style("en"));
        EXPECT_GT(longer->width, 120.0f) << word;
    }
    // Glyph lines and line glyph ranges agree.
    for (std::size_t i = 0; i < layout->lines.size(); ++i) {
        const TextLine& line = layout->lines[i];
        for (uint32_t k = 0; k < line.glyphCount; ++k)
            EXPECT_EQ(layout->glyphs[line.firstGlyph + k].line, i);
    }
}

// A wrapped line must look exactly as if its text had been shaped on its own, in the
// paragraph's direction.
void ExpectLinesShapeAsAlone(TextShaper& shaper, const std::string& text, const TextLayout& layout,
                             const TextStyle& style) {
    // Wrapping and the box are switched off so that a line's text comes back as one line and
    // cannot be broken a second time.
    TextStyle alone = style;
    alone.wrap = false;
    alone.boxWidth = 0.0f;
    for (const TextLine& line : layout.lines) {
        // The direction is taken from the line, not detected again. A line that happens to begin
        // with Arabic inside an English paragraph would otherwise be laid out right to left when
        // shaped alone.
        alone.direction =
            line.rightToLeft ? TextDirection::RightToLeft : TextDirection::LeftToRight;
        const auto single = shaper.Shape(LineText(text, line), alone);
        // The loop indexes both glyph lists with the same k, so the counts must agree first. A
        // failure here leaves this helper but not the calling test, which goes on with its next
        // case.
        ASSERT_EQ(single->glyphs.size(), line.glyphCount) << LineText(text, line);
        for (uint32_t k = 0; k < line.glyphCount; ++k) {
            const ShapedGlyph& wrapped = layout.glyphs[line.firstGlyph + k];
            EXPECT_EQ(wrapped.glyph, single->glyphs[k].glyph);
            // Clusters of the single line count from its own start. For a line beginning at byte
            // 20, cluster 3 alone is cluster 23 in the paragraph.
            EXPECT_EQ(wrapped.cluster, single->glyphs[k].cluster + line.textBegin);
            EXPECT_FLOAT_EQ(wrapped.advanceX, single->glyphs[k].advanceX);
        }
    }
}

TEST_F(TextShaperTest, WrappedLinesMatchTheirTextShapedAlone) {
    const struct {
        const char* language;
        const char* text;
        float width;
    } cases[] = {
        {"en", "Tiptoe past the sleeping guards, grab the golden key and run!", 150.0f},
        {"ar", "مرحبا بالعالم هذه رسالة قصيرة للاعبين", 120.0f},
        {"en", "Press مرحبا بالعالم to say hello in 12 ways", 130.0f},
        {"ja", "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。", 150.0f},
        {"ru", "Съешь же ещё этих мягких французских булок", 140.0f},
    };
    // The samples cover joining letters, both directions in one line, breaks without spaces and
    // Cyrillic. Joined scripts matter most here: a glyph at a line end must take the form it has
    // with no neighbour beyond it.
    for (const auto& c : cases) {
        const TextStyle style = Wrapped(c.language, c.width);
        const auto layout = shaper.Shape(c.text, style);
        EXPECT_GT(layout->lines.size(), 1u) << c.text;
        ExpectLinesShapeAsAlone(shaper, c.text, *layout, style);
    }
    // A right-to-left paragraph keeps its direction on every line: the first logical words on
    // the top line, each line read from the right.
    const std::string arabic = cases[1].text;
    const auto layout = shaper.Shape(arabic, Wrapped("ar", 120.0f));
    EXPECT_EQ(layout->lines[0].textBegin, 0u);
    // The sample has no digits or Latin words, so there is no left-to-right run inside a line and
    // clusters must fall from each glyph to the next.
    for (const TextLine& line : layout->lines) {
        EXPECT_TRUE(line.rightToLeft);
        EXPECT_NEAR(line.x, 0.0f, 1e-3f) << "alignment stays absolute: Left";
        for (uint32_t k = 1; k < line.glyphCount; ++k)
            EXPECT_LT(layout->glyphs[line.firstGlyph + k].cluster,
                      layout->glyphs[line.firstGlyph + k - 1].cluster);
    }
}

TEST_F(TextShaperTest, WrapsJapaneseBetweenCharactersButNotBeforeClosingMarks) {
    const std::string text = "吾輩は猫である。名前はまだ無い。";
    const auto layout = shaper.Shape(text, Wrapped("ja", 100.0f));
    // The text is 16 characters of 24 px. Four of them take 96 px and a fifth would reach 120, so
    // the lines hold four each.
    ASSERT_EQ(layout->lines.size(), 4u);
    uint32_t expectedBegin = 0;
    for (const TextLine& line : layout->lines) {
        EXPECT_LE(line.width, 100.0f);
        // A Japanese break drops no space, so each line begins exactly where the one before ended.
        EXPECT_EQ(line.textBegin, expectedBegin) << "no text between lines is lost";
        expectedBegin = line.textEnd;
        EXPECT_FALSE(LineText(text, line).starts_with("。")) << LineText(text, line);
    }
    EXPECT_EQ(expectedBegin, text.size());
    // Four full-width characters fit in 100 px; the second line takes "。" along with "である".
    EXPECT_EQ(LineText(text, layout->lines[0]), "吾輩は猫");
    EXPECT_EQ(LineText(text, layout->lines[1]), "である。");
}

TEST_F(TextShaperTest, OverlongWordBreaksBetweenClustersNeverInside) {
    // "e" + combining acute, eight times: each pair is one cluster.
    std::string text;
    // 'e' is one byte and the accent two, which makes each cluster three bytes long and every
    // valid line start a multiple of three.
    for (int i = 0; i < 8; ++i) text += "e\xCC\x81";
    const auto layout = shaper.Shape(text, Wrapped("en", 40.0f));
    ASSERT_GT(layout->lines.size(), 1u);
    uint32_t expectedBegin = 0;
    for (const TextLine& line : layout->lines) {
        EXPECT_EQ(line.textBegin % 3, 0u) << "a line starts at a base letter, never at a mark";
        EXPECT_EQ(line.textBegin, expectedBegin);
        EXPECT_LE(line.width, 40.0f);
        expectedBegin = line.textEnd;
    }
    EXPECT_EQ(expectedBegin, text.size());
    // A box narrower than one cluster still shows each cluster, one per line.
    const auto narrow = shaper.Shape("ab", Wrapped("en", 1.0f));
    // A line takes at least one cluster even when that overflows the box; otherwise wrapping could
    // not move forward.
    EXPECT_EQ(narrow->lines.size(), 2u);
}

TEST_F(TextShaperTest, ExplicitNewlinesStartLines) {
    const std::string text = "one\ntwo\r\n\nthree\n";
    const auto layout = shaper.Shape(text, Style("en"));
    // "\r\n" counts as one break and its '\r' stays out of "two". The newline after it gives the
    // empty third line, and the one at the very end opens an empty fifth.
    ASSERT_EQ(layout->lines.size(), 5u);
    const char* expected[] = {"one", "two", "", "three", ""};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(LineText(text, layout->lines[i]), expected[i]);
        // Empty lines take up a full line height like the others.
        EXPECT_FLOAT_EQ(layout->lines[i].top, layout->lineHeight * static_cast<float>(i));
    }
    EXPECT_FLOAT_EQ(layout->height, 5.0f * layout->lineHeight);
    // Empty text has no lines at all, unlike the empty line that follows a final newline.
    EXPECT_TRUE(shaper.Shape("", Style("en"))->lines.empty());
}

TEST_F(TextShaperTest, ParagraphDirectionComesFromEachParagraph) {
    const auto layout = shaper.Shape("abc\nمرحبا\n123", Style("en"));
    ASSERT_EQ(layout->lines.size(), 3u);
    EXPECT_FALSE(layout->lines[0].rightToLeft);
    EXPECT_TRUE(layout->lines[1].rightToLeft);
    EXPECT_FALSE(layout->lines[2].rightToLeft);  // no strong letter: the language decides
    // The same digits as above, now right to left, because with no strong letter the language is
    // Arabic.
    EXPECT_TRUE(shaper.Shape("123", Style("ar"))->lines[0].rightToLeft);
}

TEST_F(TextShaperTest, AlignsInsideTheRectangle) {
    const struct {
        HorizontalAlign h;
        VerticalAlign v;
        float x;  // fraction of the free width left of the line
        float y;  // fraction of the free height above the block
    } cases[] = {
        {HorizontalAlign::Left, VerticalAlign::Top, 0.0f, 0.0f},
        {HorizontalAlign::Center, VerticalAlign::Middle, 0.5f, 0.5f},
        {HorizontalAlign::Right, VerticalAlign::Bottom, 1.0f, 1.0f},
        {HorizontalAlign::Right, VerticalAlign::Top, 1.0f, 0.0f},
    };
    // Both lines share one vertical offset, since the block moves as a whole, but each has its own
    // horizontal offset worked out from its own width.
    for (const auto& c : cases) {
        TextStyle style = Style("en");
        style.boxWidth = 300.0f;
        style.boxHeight = 200.0f;
        style.horizontal = c.h;
        style.vertical = c.v;
        const auto layout = shaper.Shape("wide line\nnarrow", style);
        ASSERT_EQ(layout->lines.size(), 2u);
        EXPECT_FLOAT_EQ(layout->top, (200.0f - layout->height) * c.y);
        for (const TextLine& line : layout->lines) {
            EXPECT_NEAR(line.x, (300.0f - line.width) * c.x, 1e-3f);
            // The text runs left to right, so the line's first glyph is also its leftmost and must
            // stand at the line's x.
            const auto begin = layout->glyphs.begin() + line.firstGlyph;
            EXPECT_NEAR(begin->x, line.x, 1e-3f);
            EXPECT_GT(line.baseline, line.top);
            EXPECT_LT(line.baseline, line.top + layout->lineHeight);
        }
        // A finite box is reported as given, even though the text is narrower.
        EXPECT_FLOAT_EQ(layout->boxWidth, 300.0f);
    }
    // Line height comes from the face: at twice the size, twice the spacing.
    const float small = shaper.Shape("x", Style("en", 16.0f))->lineHeight;
    EXPECT_NEAR(shaper.Shape("x", Style("en", 32.0f))->lineHeight, 2.0f * small, 0.01f);
    // Line spacing is larger than the pixel size, so code that places lines should use lineHeight
    // and not the font size.
    EXPECT_GT(small, 16.0f);
}

TEST_F(TextShaperTest, GlyphsCarryTheirSpansColourBoldFaceAndLink) {
    const RichText rich = ParseRichText(
        "Read <color=#FF000080>the <b>terms</b></color> and <link=\"privacy\">policy</link>");
    const auto layout = shaper.Shape(rich, Style("en"));
    // Bold is a face of its own and not a flag on the glyph, so the two face numbers tell the
    // spans apart.
    const int regular = FontLibrary::Shared().PrimaryFace("en");
    const int bold = FontLibrary::Shared().PrimaryFace("en", true);
    for (const ShapedGlyph& g : layout->glyphs) {
        // Clusters index the parsed text, from which the tags are gone: "Read the terms and
        // policy". The colour covers bytes 5 to 13, bold 9 to 13 and the link 19 to the end.
        const std::string_view at = std::string_view(rich.text).substr(g.cluster);
        const bool inColour = g.cluster >= 5 && g.cluster < 14;  // "the terms"
        const bool inBold = g.cluster >= 9 && g.cluster < 14;    // "terms"
        const bool inLink = g.cluster >= 19;                     // "policy"
        EXPECT_EQ(g.hasColor, inColour) << at;
        if (inColour) {
            // The last pair of digits in the tag is alpha: hexadecimal 80 is 128.
            EXPECT_EQ(g.color, (TextColor{255, 0, 0, 128}));
        }
        EXPECT_EQ(g.face, inBold ? bold : regular) << at;
        // Links are numbered from 0 in the order of the text, and -1 means no link.
        EXPECT_EQ(g.link, inLink ? 0 : -1) << at;
    }
}

TEST_F(TextShaperTest, LinkAtFindsTheLinkUnderAPoint) {
    const RichText rich = ParseRichText("go <link=a>here</link>\nor <link=b>there</link>");
    const auto layout = shaper.Shape(rich, Style("en"));
    ASSERT_EQ(layout->lines.size(), 2u);
    // Gives the middle of a glyph's advance and of its line's height. A cluster with no glyph
    // gives a point above and left of the text, so the checks that expect a link would fail on it.
    auto centreOf = [&](uint32_t cluster) {
        for (const ShapedGlyph& g : layout->glyphs)
            if (g.cluster == cluster)
                return std::pair{g.x + g.advanceX * 0.5f,
                                 layout->lines[g.line].top + layout->lineHeight * 0.5f};
        return std::pair{-1.0f, -1.0f};
    };
    // The parsed text is "go here\nor there". The first "here" is at byte 3, ahead of the one
    // inside "there", and adding 2 to the second position picks a letter in the middle of that
    // link.
    const auto [hx, hy] = centreOf(rich.text.find("here"));
    const auto [tx, ty] = centreOf(rich.text.find("there") + 2);
    const auto [gx, gy] = centreOf(0);
    EXPECT_EQ(LinkAt(*layout, hx, hy), 0);
    EXPECT_EQ(LinkAt(*layout, tx, ty), 1);
    EXPECT_EQ(LinkAt(*layout, gx, gy), -1) << "plain text";
    EXPECT_EQ(LinkAt(*layout, gx, ty), -1) << "below 'go' is 'or': plain";
    // The layout's width is that of its widest line, so this point lies beyond both lines.
    EXPECT_EQ(LinkAt(*layout, layout->width + 5.0f, hy), -1) << "right of the line";
    EXPECT_EQ(LinkAt(*layout, hx, -1.0f), -1) << "above the text";
    EXPECT_EQ(LinkAt(*layout, hx, layout->height + 1.0f), -1) << "below the text";
}

TEST_F(TextShaperTest, CacheReturnsTheSameLayoutAndStaysBounded) {
    // Room for two layouts, so the variations below push the first one out.
    TextShaper small(FontLibrary::Shared(), 2);
    const auto first = small.Shape("Play", Style("en"));
    EXPECT_EQ(small.Shape("Play", Style("en")), first) << "a hit shares the layout";
    EXPECT_EQ(small.Stats().hits, 1u);
    EXPECT_EQ(small.Stats().misses, 1u);

    // Every input that changes the result is in the key.
    TextStyle bigger = Style("en", 25.0f);
    TextStyle wrapped = Wrapped("en", 10.0f);
    // Makes the first two bytes bold and leaves the rest plain.
    const TextSpan bold[] = {{0, 2, true, false, {}, -1}};
    // Each call changes one input: size, wrapping with its width, spans, then language. If one of
    // them were missing from the key, the call would return a layout made for another style.
    EXPECT_NE(small.Shape("Play", bigger), first);
    EXPECT_NE(small.Shape("Play", wrapped), first);
    EXPECT_NE(small.Shape("Play", Style("en"), bold), first);
    EXPECT_NE(small.Shape("Play", Style("ja")), first);
    // One miss for the first call and one for each of the four variations.
    EXPECT_EQ(small.Stats().misses, 5u);
    EXPECT_EQ(small.Stats().size, 2u) << "bounded by its capacity";

    // "Play"/en was evicted, but the caller's copy is intact.
    EXPECT_NE(small.Shape("Play", Style("en")), first);
    // The pointer is held across the eviction, so the old layout stays alive and its address
    // cannot be reused. That is why the inequality above proves that the text was shaped anew.
    EXPECT_EQ(first->glyphs.size(), 4u);
    // Clearing resets the counters along with the entries.
    small.ClearCache();
    EXPECT_EQ(small.Stats().size, 0u);
    EXPECT_EQ(small.Stats().hits, 0u);
}

TEST_F(TextShaperTest, SurvivesBadInput) {
    // Holds a byte that UTF-8 never uses, a lead byte with nothing after it, a zero byte and two
    // bytes of a three-byte character. The zero is added as a char because a literal would end
    // there, and "end" is a separate literal because its 'e' would otherwise be read as part of
    // the hexadecimal escape.
    const std::string bad = std::string("ok\xFF\xC3") + '\0' + "\xE6\x97" + "end";
    const auto layout = shaper.Shape(bad, Wrapped("en", 30.0f));
    ASSERT_FALSE(layout->glyphs.empty());
    // Even for malformed bytes a cluster stays inside the source text, so callers can index the
    // text with it.
    for (const ShapedGlyph& g : layout->glyphs) EXPECT_LT(g.cluster, bad.size());
    // One span lies wholly beyond the three bytes of "abc" and the other ends before it begins.
    // Neither may stop the text from being shaped.
    const TextSpan outside[] = {{50, 90, true, true, {}, 3}, {3, 1, true, false, {}, -1}};
    EXPECT_FALSE(shaper.Shape("abc", Style("en"), outside)->glyphs.empty());
    // An unknown language and a negative size must still give a glyph for each of the seven
    // characters.
    TextStyle odd = Style("xx-Yyyy", -5.0f);
    odd.lineSpacing = 0.0f;
    odd.wrap = true;
    // An infinite width never forces a break, so wrapping leaves one line.
    odd.boxWidth = std::numeric_limits<float>::infinity();
    odd.boxHeight = std::numeric_limits<float>::quiet_NaN();
    const auto layout2 = shaper.Shape("abc def", odd);
    EXPECT_EQ(layout2->glyphs.size(), 7u);
    EXPECT_EQ(layout2->lines.size(), 1u);
    // With no finite box to report, the layout gives the width of its text instead.
    EXPECT_FLOAT_EQ(layout2->boxWidth, layout2->width);
}

TEST_F(TextShaperTest, ShapingAndWrappingCostGrowsInStepWithTheLength) {
    // Ten times the text may cost about ten times the time, not a hundred: each wrapped line
    // once searched every glyph of its paragraph. The best of three runs keeps a busy machine
    // from deciding; the lines are checked too, so the fast way is the right one.
    const auto seconds = [&](std::size_t bytes, std::size_t& lines) {
        // The unit is eight bytes long, so 16 KiB is 2048 words and 160 KiB is 20480.
        std::string text;
        while (text.size() < bytes) text += "lantern ";
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            // Without this the second and third runs would be cache hits, and the best time would
            // measure a lookup instead of shaping.
            shaper.ClearCache();
            const auto start = std::chrono::steady_clock::now();
            const auto layout = shaper.Shape(text, Wrapped("en", 540.0f));
            best = std::min(
                best,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            // Handed back through the reference so that the caller can check the amount of work as
            // well as the time.
            lines = layout->lines.size();
        }
        return best;
    };
    std::size_t shortLines = 0, longLines = 0;
    // Keeps the cost of loading faces out of the short measurement, where it would make the ratio
    // look better than it is.
    shaper.Shape("lantern", Wrapped("en", 540.0f));  // faces load first
    const double shortSeconds = seconds(16 << 10, shortLines);
    const double longSeconds = seconds(160 << 10, longLines);
    // Ten times the words should fill ten times the lines. The tolerance is there for the last
    // line, which may be only partly filled.
    EXPECT_NEAR(static_cast<double>(longLines) / static_cast<double>(shortLines), 10.0, 0.1);
    // The limit lies between the ratio of about 10 for linear cost and about 100 for quadratic
    // cost, with room for timing noise.
    EXPECT_LT(longSeconds / shortSeconds, 30.0)
        << shortSeconds * 1000 << " ms for 16 KiB, " << longSeconds * 1000 << " ms for 160 KiB";
}

}  // namespace
}  // namespace engine
