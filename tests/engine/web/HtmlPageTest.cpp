// Page layout and drawing: writing direction, CJK wrapping, link addresses, subresources.
#include "engine/web/HtmlPage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Rect.h"
#include "engine/ui/UIBatch.h"

namespace engine {
namespace {

constexpr Vec2 kScreen{600.0f, 400.0f};

// The inverted start values let the first glyph set both ends. A drawing without glyphs keeps
// them, and its maxX of -1e9 then fails the right-edge check below.
struct GlyphSpan {
    float minX = 1e9f, maxX = -1e9f;
    std::size_t quads = 0;
};

// Horizontal extent of the textured (glyph) quads of a drawing.
GlyphSpan Glyphs(const UIBatchList& batches) {
    GlyphSpan span;
    // Four vertices make one quad, and the first one's uv stands for all four. Quads with kSolidUv
    // are fills, not text, and must not widen the span.
    for (std::size_t i = 0; i + 3 < batches.vertices.size(); i += 4) {
        if (batches.vertices[i].uv == kSolidUv) continue;
        ++span.quads;
        for (std::size_t k = i; k < i + 4; ++k) {
            span.minX = std::min(span.minX, batches.vertices[k].position.x);
            span.maxX = std::max(span.maxX, batches.vertices[k].position.x);
        }
    }
    return span;
}

// The 300 by 200 page at scale 2 fills the 600 by 400 rectangle, so 300 is the middle of the x
// values returned. Content is set and laid out before Draw.
GlyphSpan DrawnGlyphs(const std::string& html) {
    HtmlPage page;
    page.SetContent(html, "bundle://Docs/Test.html");
    page.Layout(300, 200, 2.0f);
    UIBatchList out;
    page.Draw(Rect{0.0f, 0.0f, 600.0f, 400.0f}, 0.0f, kScreen, false, out);
    return Glyphs(out);
}

TEST(HtmlPage, RightToLeftBlocksRunFromTheRightEdge) {
    const GlyphSpan ltr = DrawnGlyphs("<body style=\"margin:0\"><p>hello world</p></body>");
    const GlyphSpan rtl =
        DrawnGlyphs("<body style=\"margin:0\"><p dir=\"rtl\">مرحبا بالعالم</p></body>");
    const GlyphSpan inherited = DrawnGlyphs(
        "<html dir=\"rtl\"><body style=\"margin:0\"><p>مرحبا بالعالم</p></body></html>");
    const GlyphSpan automatic =
        DrawnGlyphs("<body style=\"margin:0\"><p dir=\"auto\">مرحبا بالعالم</p></body>");
    ASSERT_GT(ltr.quads, 5u);
    ASSERT_GT(rtl.quads, 5u);
    EXPECT_LT(ltr.minX, 20.0f);
    EXPECT_LT(ltr.maxX, 300.0f);
    // Direction reaches the text in three ways: dir on the paragraph, dir inherited from the html
    // element, and auto, where the Arabic letters decide.
    for (const GlyphSpan& span : {rtl, inherited, automatic}) {
        EXPECT_GT(span.maxX, 570.0f);
        EXPECT_GT(span.minX, 300.0f);
    }
}

TEST(HtmlPage, JapaneseWrapsInsideTheViewportInsteadOfOverflowing) {
    HtmlPage page;
    page.SetContent(
        "<body style=\"margin:0\"><p>警備員に見つからないように、そっと宝物を集めよう。"
        "出口の扉にたどり着けばステージクリアです。</p></body>",
        "bundle://Docs/Test.html");
    page.Layout(160, 400, 1.0f);
    EXPECT_LE(page.contentWidth(), 160);
    // At 16 px a character, the 46 characters need at least five lines of 160 px, so a height
    // above three lines shows that the text wrapped.
    EXPECT_GT(page.contentHeight(), 3 * 16);
}

TEST(HtmlPage, LinkAddressesResolveAgainstThePage) {
    // A relative href replaces the last segment of the base, and each .. drops one more:
    // Docs/Legal/Terms.html with ../Privacy.html gives Docs/Privacy.html. A leading slash replaces
    // Docs too in a bundle address, while an https address keeps its host. An href with its own
    // scheme is returned unchanged.
    const struct {
        const char* base;
        const char* href;
        const char* resolved;
    } table[] = {
        {"bundle://Docs/Terms.html", "Privacy.html", "bundle://Docs/Privacy.html"},
        {"bundle://Docs/Legal/Terms.html", "../Privacy.html#ads", "bundle://Docs/Privacy.html#ads"},
        {"bundle://Docs/Terms.html", "/Other/Page.html", "bundle://Other/Page.html"},
        {"bundle://Docs/Terms.html", "#part-2", "bundle://Docs/Terms.html#part-2"},
        // Climbing out of assets/ is kept as written, for the address rule to refuse.
        {"bundle://Docs/Terms.html", "../../etc/passwd", "bundle://../etc/passwd"},
        {"https://example.com/a/b.html", "c.html", "https://example.com/a/c.html"},
        {"https://example.com/a/b.html", "/root", "https://example.com/root"},
        {"bundle://Docs/Terms.html", "https://example.com/", "https://example.com/"},
        {"https://example.com/", "javascript:alert(1)", "javascript:alert(1)"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.base) + " + " + row.href);
        HtmlPage page;
        // With no body margin the 50 px block link covers the top of the page, so y = 10 hits it
        // and y = 150 falls below.
        page.SetContent(std::string("<body style=\"margin:0\"><a href=\"") + row.href +
                            "\" style=\"display:block;height:50px\">link</a><p>text</p></body>",
                        row.base);
        page.Layout(300, 200, 1.0f);
        EXPECT_EQ(page.Tap(10, 10), row.resolved);
        EXPECT_EQ(page.Tap(10, 150), "") << "below the link";
    }
}

TEST(HtmlPage, ImagesAreAskedForOnceAndSizeThePageWhenTheyArrive) {
    HtmlPage page;
    page.SetContent(
        "<body style=\"margin:0\"><img src=\"Images/A.png\"><img src=\"Images/A.png\">"
        "<link rel=\"stylesheet\" href=\"Style.css\"></body>",
        "bundle://Docs/Page.html");
    page.Layout(300, 200, 1.0f);
    std::vector<std::string> asked = page.TakeRequests();
    // Sorting keeps the check independent of request order. Two img tags with one address must
    // give one entry.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked,
              (std::vector<std::string>{"bundle://Docs/Images/A.png", "bundle://Docs/Style.css"}));
    EXPECT_TRUE(page.IsStylesheetRequest("bundle://Docs/Style.css"));
    EXPECT_LT(page.contentHeight(), 40);
    page.ProvideImage("bundle://Docs/Images/A.png", 10, 80, std::vector<uint8_t>(10 * 80 * 4, 255));
    page.Layout(300, 200, 1.0f);
    EXPECT_GE(page.contentHeight(), 80);
    // Wrong pixel counts are dropped, not read past their end.
    page.ProvideImage("bundle://Docs/Images/A.png", 1000, 1000, std::vector<uint8_t>(4, 0));
    page.Layout(300, 200, 1.0f);
    // Neither the image that arrived nor the dropped one may lead to another request.
    EXPECT_TRUE(page.TakeRequests().empty());
}

TEST(HtmlPage, AStylesheetThatArrivesLaterRestylesThePage) {
    HtmlPage page;
    page.SetContent(
        "<head><link rel=\"stylesheet\" href=\"s.css\"></head>"
        "<body style=\"margin:0\"><p class=\"tall\">x</p></body>",
        "https://example.com/page.html");
    page.Layout(300, 200, 1.0f);
    ASSERT_EQ(page.TakeRequests(), std::vector<std::string>{"https://example.com/s.css"});
    // Taken before the stylesheet arrives, to show that the 500 px height comes from its rule and
    // not from the page itself.
    const int before = page.contentHeight();
    page.ProvideStylesheet("https://example.com/s.css", true, ".tall { height: 500px; }");
    page.Layout(300, 200, 1.0f);
    EXPECT_GE(page.contentHeight(), 500);
    EXPECT_LT(before, 500);
}

TEST(HtmlPage, NestingIsEstimatedFromTagsWithoutParsing) {
    // The depth is the highest count of open elements: in the second row it runs 1, 2, 1, 0, 1, so
    // 2. Repeated p and li tags do not pile up, void and self-closed tags add nothing, and tags
    // inside comments, scripts and styles are skipped.
    const struct {
        std::string html;
        int depth;
    } table[] = {
        {"<div><div><span>x</span></div></div>", 3},
        {"<DIV><div></DIV></div><div>", 2},
        {"<p>a<p>b<p>c<ul><li>1<li>2<li>3</ul>", 1},
        {"<br><img src=x><hr/><div/>", 0},
        {"<!-- <div><div><div> --><b>x</b>", 1},
        {"<script>if (a<b) { '<div><div>' }</script><div>", 1},
        {"<style>div > p { }</style>", 0},
        {std::string(10000, '<'), 0},
        {"<div x='>'>", 1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.html.substr(0, 60));
        EXPECT_EQ(HtmlPage::EstimateNesting(row.html), row.depth);
    }
    // The deepest page allowed lays out (the refusal itself is a load test).
    std::string deep;
    // The divs are never closed, so the depth equals their number and lands exactly on the limit,
    // which is still allowed.
    for (int i = 0; i < HtmlPage::kMaxNesting; ++i) deep += "<div>";
    EXPECT_EQ(HtmlPage::EstimateNesting(deep), HtmlPage::kMaxNesting);
    HtmlPage page;
    page.SetContent(deep + "x", "https://example.com/");
    page.Layout(300, 200, 1.0f);
    EXPECT_GT(page.contentHeight(), 0);
}

}  // namespace
}  // namespace engine
