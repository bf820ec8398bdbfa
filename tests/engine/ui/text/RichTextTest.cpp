/*
 * Feeds markup to ParseRichText and colour strings to ParseTextColor and compares the results with
 * hand-written ones. Parsing yields the text without its tags, spans that style byte ranges of
 * that text, and a list of link targets that spans refer to by index. Markup that is malformed or
 * unknown is not an error: it stays in the text as written.
 */
#include "engine/ui/text/RichText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

constexpr TextColor kRed{255, 0, 0, 255};
constexpr TextColor kWhite{255, 255, 255, 255};
// The bytes of "#12ab3480" in the table below, the last being alpha.
constexpr TextColor kTranslucentGreen{0x12, 0xAB, 0x34, 0x80};

// These builders give spans as the parser should: begin and end are byte offsets into the stripped
// text with the end excluded, the two flags say bold and whether a colour is set, and a link of -1
// means none.
TextSpan Bold(uint32_t b, uint32_t e) {
    return {b, e, true, false, {}, -1};
}
TextSpan Colored(uint32_t b, uint32_t e, TextColor c, bool bold = false) {
    return {b, e, bold, true, c, -1};
}
// The link is an index into the parsed list of targets.
TextSpan Link(uint32_t b, uint32_t e, int32_t link) {
    return {b, e, false, false, {}, link};
}

struct Case {
    const char* name;
    const char* markup;
    const char* text;
    std::vector<TextSpan> spans;
    std::vector<std::string> links;
};

TEST(RichText, ParsesTheMarkupTable) {
    // Unstyled text gets no span, and a new span starts wherever the style changes. In the crossed
    // case "x" is bold and red, then </b> ends only the bold, leaving "y" red. In "<<b>>" the
    // first "<" and the last ">" are plain text, so the bold covers byte 1 alone. The two
    // characters before the bold one in the last row take three UTF-8 bytes each, so its span is 6
    // to 9.
    const Case cases[] = {
        {"plain", "Hello", "Hello", {}, {}},
        {"bold", "a<b>bc</b>d", "abcd", {Bold(1, 3)}, {}},
        {"hex colour", "<color=#FF0000>red</color>", "red", {Colored(0, 3, kRed)}, {}},
        {"hex colour with alpha",
         "<color=#12ab3480>x</color>",
         "x",
         {Colored(0, 1, kTranslucentGreen)},
         {}},
        {"named colour", "<COLOR=White>w</color>", "w", {Colored(0, 1, kWhite)}, {}},
        {"quoted colour", "<color=\"red\">r</color>", "r", {Colored(0, 1, kRed)}, {}},
        {"nested",
         "<b>a<color=red>b</color>c</b>",
         "abc",
         {Bold(0, 1), Colored(1, 2, kRed, true), Bold(2, 3)},
         {}},
        {"inner colour wins",
         "<color=red>a<color=white>b</color>c</color>",
         "abc",
         {Colored(0, 1, kRed), Colored(1, 2, kWhite), Colored(2, 3, kRed)},
         {}},
        {"crossed closing tags close their own kind",
         "<b><color=red>x</b>y</color>",
         "xy",
         {Colored(0, 1, kRed, true), Colored(1, 2, kRed)},
         {}},
        {"quoted link",
         "see <link=\"https://a.example/x?y=1>2\">terms</link>.",
         "see terms.",
         {Link(4, 9, 0)},
         {"https://a.example/x?y=1>2"}},
        {"unquoted link", "<link=privacy>policy</link>", "policy", {Link(0, 6, 0)}, {"privacy"}},
        {"links in order",
         "<link=a>1</link> <link=b>2</link>",
         "1 2",
         {Link(0, 1, 0), Link(2, 3, 1)},
         {"a", "b"}},
        {"bold link", "<link=\"a\"><b>go</b></link>", "go", {{0, 2, true, false, {}, 0}}, {"a"}},
        {"unclosed tag runs to the end", "<b>bold", "bold", {Bold(0, 4)}, {}},
        {"unknown tag is literal", "<i>x</i>", "<i>x</i>", {}, {}},
        {"closing without opening is literal", "a</b>b", "a</b>b", {}, {}},
        {"bad colour is literal", "<color=#12>x</color>", "<color=#12>x</color>", {}, {}},
        {"unknown colour name is literal", "<color=blurple>x", "<color=blurple>x", {}, {}},
        {"empty link is literal", "<link=\"\">x</link>", "<link=\"\">x</link>", {}, {}},
        {"unterminated tag is literal", "1 < 2 <b", "1 < 2 <b", {}, {}},
        {"unterminated quote is literal", "<link=\"abc>x", "<link=\"abc>x", {}, {}},
        {"tag with spaces is literal", "<b >x", "<b >x", {}, {}},
        {"lone brackets", "<<b>>", "<>", {Bold(1, 2)}, {}},
        {"non-ASCII text keeps byte offsets", "日本<b>語</b>", "日本語", {Bold(6, 9)}, {}},
    };
    for (const Case& c : cases) {
        const RichText rich = ParseRichText(c.markup);
        EXPECT_EQ(rich.text, c.text) << c.name;
        // Whole vectors are compared, so the order and the splitting of spans are fixed too.
        EXPECT_EQ(rich.spans, c.spans) << c.name;
        EXPECT_EQ(rich.links, c.links) << c.name;
    }
}

TEST(RichText, NeverLosesTextOnArbitraryInput) {
    // Every prefix of a markup string parses, and what is not a complete tag stays in the text.
    const std::string markup = "<b>A<color=#00FF00>B<link=\"x\">C</link></color></b><bogus";
    // Both ends count: length 0 is the empty string and the last pass is the full markup.
    for (std::size_t n = 0; n <= markup.size(); ++n) {
        const RichText rich = ParseRichText(std::string_view(markup).substr(0, n));
        for (const TextSpan& span : rich.spans) {
            // A tag that has opened but covers no text yet must not leave an empty span.
            EXPECT_LT(span.begin, span.end);
            EXPECT_LE(span.end, rich.text.size());
            // The cast keeps the comparison signed; otherwise the -1 of a span without a link
            // would turn into a huge number and fail.
            EXPECT_LT(span.link, static_cast<int32_t>(rich.links.size()));
        }
        // These capitals occur in the markup only as content, never inside a tag, so their counts
        // must match whether a tag was removed or kept as text.
        for (char letter : {'A', 'B', 'C'}) {
            const auto prefix = std::string_view(markup).substr(0, n);
            EXPECT_EQ(std::count(rich.text.begin(), rich.text.end(), letter),
                      std::count(prefix.begin(), prefix.end(), letter))
                << "prefix " << n;
        }
    }
    // The complete tags vanish, while the unterminated last one stays.
    EXPECT_EQ(ParseRichText(markup).text, "ABC<bogus");
}

TEST(RichText, ParsesColours) {
    TextColor c;
    EXPECT_TRUE(ParseTextColor("#0a0B0c", c));
    // Hex digits may be of either case, and six of them imply an alpha of 255.
    EXPECT_EQ(c, (TextColor{10, 11, 12, 255}));
    EXPECT_TRUE(ParseTextColor("grey", c));
    EXPECT_EQ(c, (TextColor{128, 128, 128, 255}));
    // Preset to a known colour to show that a failed parse leaves the output untouched.
    c = kRed;
    EXPECT_FALSE(ParseTextColor("#GG0000", c));
    EXPECT_FALSE(ParseTextColor("#1234567", c));
    EXPECT_FALSE(ParseTextColor("", c));
    EXPECT_EQ(c, kRed);
}

}  // namespace
}  // namespace engine
