// Page layout and drawing: writing direction, CJK wrapping, link addresses, subresources.
#include "engine/web/HtmlPage.h"

#include <chrono>

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Rect.h"
#include "engine/ui/UIBatch.h"
#include "engine/web/HtmlReader.h"
#include "engine/web/PageDrawing.h"
#include "engine/web/PageSlices.h"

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

std::string Repeat(std::string_view unit, int times) {
    std::string out;
    out.reserve(unit.size() * std::size_t(times));
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

// Pages whose real tree is deeper than the limit, however their text reads: refused quickly (in
// the thread's own time, as the budgets count it), on the tree the parser builds, before the
// layout library builds its own. The parser slows down
// with depth, so the deepest ones are cut off by its deadline before they are done.
TEST(HtmlPage, NestingIsMeasuredOnTheTreeTheParserBuilds) {
    // The deepest ones end whichever way comes first, depending on the machine's speed.
    const std::string nested = "elements nested deeper than 512", slow = "either";
    const struct {
        std::string html;
        std::string refusal;
    } table[] = {
        {"<!-->" + Repeat("<div>", 100000) + "x-->", slow},  // "<!-->" is a whole comment
        {Repeat("<div></x>", 20000), slow},                   // "</x>" closes nothing
        {"<p title=\"<!--\">" + Repeat("<span>", 20000) + "<p title=\"-->\">", slow},
        {"<!-->" + Repeat("<div>", 1000) + "x-->", nested},
        {Repeat("<div></x>", 1000), nested},
        {Repeat("<b>", 600), nested},
        {Repeat("<table><tr><td>", 9), "tables nested deeper than 8"},
        {Repeat("<table><tr><td>", 300), "tables nested deeper than 8"},
        {"<style>div{display:table}</style>" + Repeat("<div>", 9), "tables nested deeper than 8"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.html.substr(0, 60));
        HtmlPage page;
        const auto start = ThreadCpuTime();
        page.SetContent(row.html, "https://example.com/");
        page.Layout(300, 200, 1.0f);
        if (row.refusal == slow)
            EXPECT_TRUE(page.refusal() == nested || page.refusal() == "too slow to read")
                << page.refusal();
        else
            EXPECT_EQ(page.refusal(), row.refusal);
        EXPECT_TRUE(page.empty());
        EXPECT_EQ(page.Drawing(), nullptr);
        EXPECT_LT(ThreadCpuTime() - start, std::chrono::seconds(3));
    }
}

TEST(HtmlPage, PagesAtTheLimitsLayOut) {
    // Counting html and body, 510 divs make the deepest tree allowed.
    for (const std::string& html : std::vector<std::string>{
             Repeat("<div>", HtmlPage::kMaxNesting - 2) + "x",
          Repeat("<table><tr><td>", HtmlPage::kMaxTableNesting) + "x",
          "<!DOCTYPE html><p>a &amp; b<pre>\n\nkept</pre><textarea>&lt;t&gt;</textarea>"
          "<style>p > b { color: red }</style><svg><foreignObject/></svg><x-y z=\"&quot;\">q"}) {
        SCOPED_TRACE(html.substr(0, 60));
        HtmlPage page;
        page.SetContent(html, "https://example.com/");
        page.Layout(300, 200, 1.0f);
        EXPECT_EQ(page.refusal(), "");
        EXPECT_GT(page.contentHeight(), 0);
    }
}

TEST(HtmlPage, TheCleanCopyKeepsWhatThePageSays) {
    HtmlReading reading = ReadHtml(
        "<!DOCTYPE html><title>T &lt;1&gt;</title><style>a > b {}</style>"
        "<p class=\"c&quot;\">one<p>two<!-- gone --><script>alert(1)</script><pre>\n\nx</pre>",
        {}, std::chrono::seconds(5));
    ASSERT_TRUE(reading.ok()) << reading.refusal;
    EXPECT_EQ(reading.markup,
              "<!DOCTYPE html><html><head><title>T &lt;1&gt;</title><style>a > b {}</style></head>"
              "<body><p class=\"c&quot;\">one</p><p>two</p><pre>\n\nx</pre></body></html>");
    EXPECT_EQ(reading.depth, 3);
}

// A parse abandoned part-way (its memory cap or its deadline reached inside the parser) gives
// back everything the parser had taken: the sanitised build checks for leaks at exit.
TEST(HtmlPage, AnAbandonedParseKeepsNothing) {
    // Unclosed and misnested elements, stray end tags, attributes and text: the parser grows
    // vectors, buffers and its open-element stack all the way through.
    const std::string html = Repeat("<table><b a=1 b=2><td>x</i><p>y &amp z</tr>", 400);
    HtmlLimits tiny;
    for (std::size_t cap = 0; cap < 64u * 1024u; cap = cap * 2 + 97) {
        tiny.maxParserBytes = cap;
        const HtmlReading reading = ReadHtml(html, tiny, std::chrono::seconds(5));
        EXPECT_EQ(reading.refusal, "needs more memory to read than a page may use") << cap;
        EXPECT_EQ(reading.markup, "");
    }
    const HtmlReading late = ReadHtml(html, {}, std::chrono::nanoseconds(0));
    EXPECT_EQ(late.refusal, "too slow to read");
}

// A page that takes longer than its reading budget to build: refused, and the layout library's
// own parse of it is given back whole (the sanitised build checks for leaks at exit). That parse
// holds the parser's tree until it returns, so the budget must never throw out of it.
TEST(HtmlPage, APagePastItsReadingBudgetKeepsNothing) {
    HtmlPage page;
    const auto start = ThreadCpuTime();
    page.SetContent(Repeat("<p a=1 b=2 c=3><b>x</b>", 150000), "https://example.com/");
    EXPECT_EQ(page.refusal(), "took longer than its budget to read")
        << std::chrono::duration<double>(ThreadCpuTime() - start).count() << " s";
    EXPECT_TRUE(page.empty());
}

TEST(HtmlPage, ALayoutPastItsBudgetIsRefused) {
    // Nested shrink-to-fit blocks lay their content out twice a level.
    HtmlPage page;
    page.SetContent(Repeat("<div style=\"float:left\"><table><tr><td>", 8) +
                        Repeat("<div style=\"display:inline-block\">x ", 400),
                    "https://example.com/");
    const auto start = ThreadCpuTime();
    page.Layout(300, 200, 1.0f);
    EXPECT_EQ(page.refusal(), "took longer than its budget to lay out");
    EXPECT_LT(ThreadCpuTime() - start, std::chrono::seconds(10));
}

TEST(HtmlPage, StylesheetsShareASizeCapAndImagesAMemoryCap) {
    std::string html = "<body style=\"margin:0\">";
    for (int i = 0; i < 3; ++i) html += "<link rel=\"stylesheet\" href=\"s" + std::to_string(i) + ".css\">";
    for (int i = 0; i < 6; ++i) html += "<img style=\"display:block\" src=\"i" + std::to_string(i) + ".png\">";
    HtmlPage page;
    page.SetContent(html, "https://example.com/");
    page.Layout(300, 200, 1.0f);
    (void)page.TakeRequests();
    const std::string half(HtmlPage::kMaxStylesheetBytes / 2, ' ');
    EXPECT_TRUE(page.ProvideStylesheet("https://example.com/s0.css", true, half));
    EXPECT_TRUE(page.ProvideStylesheet("https://example.com/s1.css", true, half));
    EXPECT_FALSE(page.ProvideStylesheet("https://example.com/s2.css", true, "p{}"));
    // 2048² pixels are 16 MB: four fit, the rest lay out as empty boxes of their size.
    int kept = 0;
    for (int i = 0; i < 6; ++i)
        kept += page.ProvideImage("https://example.com/i" + std::to_string(i) + ".png", 100, 100,
                                  std::vector<uint8_t>(2048u * 2048u * 4u, 255), 2048, 2048);
    EXPECT_EQ(kept, 4);
    EXPECT_LE(page.imageBytes(), HtmlPage::kMaxImageBytes);
    page.Layout(300, 200, 1.0f);
    EXPECT_GE(page.contentHeight(), 6 * 100);
    // Once drawn, the kept images hold only what their 100 × 100 boxes show.
    ASSERT_NE(page.Drawing(), nullptr);
    EXPECT_EQ(page.imageBytes(), 4u * 100u * 100u * 4u);
}

// What each pixel of a 600 × 400 drawing ends up showing: solid quads by their colour, glyphs and
// images by their colour and texture corner, the last one drawn winning.
std::vector<uint64_t> Pixels(const UIBatchList& out) {
    constexpr int kWidth = 600, kHeight = 400;
    std::vector<uint64_t> pixels(std::size_t(kWidth) * kHeight, 0);
    for (const UIDrawBatch& batch : out.batches) {
        for (uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; i += 6) {
            const UIVertex& a = out.vertices[out.indices[i]];
            const UIVertex& c = out.vertices[out.indices[i] + 2];
            uint64_t value = 0;
            for (int k = 0; k < 4; ++k) value = value << 8 | a.color[k];
            if (a.uv != kSolidUv)
                value ^= std::hash<float>{}(a.uv.x) * 31u ^ std::hash<float>{}(a.uv.y) << 1;
            const float x0 = std::max({std::min(a.position.x, c.position.x), batch.clip.x, 0.0f});
            const float x1 = std::min({std::max(a.position.x, c.position.x), batch.clip.xMax(),
                                       float(kWidth)});
            const float y0 = std::max({std::min(a.position.y, c.position.y), batch.clip.y, 0.0f});
            const float y1 = std::min({std::max(a.position.y, c.position.y), batch.clip.yMax(),
                                       float(kHeight)});
            for (int y = 0; y < kHeight; ++y) {
                if (y + 0.5f < y0 || y + 0.5f >= y1) continue;
                for (int x = 0; x < kWidth; ++x)
                    if (x + 0.5f >= x0 && x + 0.5f < x1) pixels[std::size_t(y) * kWidth + x] = value;
            }
        }
    }
    return pixels;
}

// A long page of sections inside a bordered wrapper, in parts of four: margins that collapse
// across every cut, headings with ids, lists with links, a table, rules, small floats.
std::string SectionedPage(int sections, const std::string& style) {
    std::string html =
        "<html lang=\"en\"><head><title>Sections</title><style>"
        ".wrap { border: 3px solid #336; padding: 0 10px; background: #eef; }"
        "h2 { margin: 20px 0 6px; } p { margin: 9px 0 14px; } .note { background: #fd8; }" +
        style + "</style></head><body style=\"margin:12px\"><div class=\"wrap\">";
    for (int s = 0; s < sections; ++s) {
        const std::string n = std::to_string(s);
        if (s % 4 == 0) html += s == 0 ? "<section class=\"part\">" : "</section><section class=\"part\">";
        html += "<h2 id=\"s" + n + "\">Section " + n + "</h2><p>We collect the data that " + n +
                " partners need, and only for as long as they need it.</p>";
        if (s % 3 == 1)
            html += "<p class=\"note\"><span style=\"float:right;width:24px;height:18px;"
                    "background:#c33\"></span>A note that wraps onto two lines in a narrow view, "
                    "with <a href=\"#s0\">a way back</a>.</p>";
        if (s % 4 == 2)
            html += "<table><tr><td>Kept</td><td>" + n + " days</td></tr></table><hr>";
        html += "<ul><li>Access</li><li><a href=\"Delete" + n + ".html\">Deletion</a></li></ul>";
    }
    return html + "</section><div id=\"end\"><p>The end.</p></div></div></body></html>";
}

// A page cut into pieces draws, taps and jumps as the whole page does, whichever piece the cut
// falls in and at every scroll position, selectors of siblings included; links and anchors are
// each kept once.
TEST(HtmlPage, APageCutIntoPiecesDrawsAsTheWholePage) {
  const std::string siblings =
      "h2 + p { color: #a00 } li:first-child { color: #080 } p:last-child { margin-bottom: 0 }"
      "h2 + p + ul { border-top: 4px solid #c0c } .note + ul, hr + h2 { margin-left: 30px }"
      "section:first-child { background: #dfd } .part:last-child, ul:last-child { padding: 6px }"
      ".part:last-child { background: #fee }";
  for (const std::string& style : {std::string(), siblings}) {
    SCOPED_TRACE(style);
    const std::string html = SectionedPage(24, style);
    HtmlPage whole, cut;
    cut.SetSliceBytes(700);
    whole.SetContent(html, "bundle://Docs/Privacy.html");
    cut.SetContent(html, "bundle://Docs/Privacy.html");
    EXPECT_EQ(cut.title(), "Sections");
    for (const float scale : {2.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        whole.Layout(300, 200, scale);
        cut.Layout(300, 200, scale);
        EXPECT_FALSE(whole.laidOutInPieces());
        ASSERT_TRUE(cut.laidOutInPieces());
        ASSERT_EQ(cut.refusal(), "");
        EXPECT_EQ(cut.contentHeight(), whole.contentHeight());
        EXPECT_EQ(cut.contentWidth(), whole.contentWidth());
        const auto a = whole.Drawing(), b = cut.Drawing();
        ASSERT_TRUE(a && b);
        EXPECT_EQ(b->cssHeight, a->cssHeight);
        EXPECT_EQ(b->anchors, a->anchors);
        ASSERT_EQ(b->links.size(), a->links.size());
        for (std::size_t i = 0; i < a->links.size(); ++i) {
            const Rect& box = a->links[i].box;
            const int x = int(box.x + box.width / 2), y = int(box.y + box.height / 2);
            EXPECT_EQ(cut.Tap(x, y), whole.Tap(x, y)) << x << ", " << y;
        }
        EXPECT_EQ(cut.Tap(10, whole.AnchorTop("end") - 1), "");
        EXPECT_GT(cut.AnchorTop("s23"), cut.contentHeight() / 2);
        const Rect view{0.0f, 0.0f, 600.0f, 400.0f};
        for (float scrollY = 0.0f; scrollY < float(whole.contentHeight()); scrollY += 97.0f) {
            UIBatchList one, other;
            whole.Draw(view, scrollY, kScreen, false, one);
            cut.Draw(view, scrollY, kScreen, false, other);
            ASSERT_EQ(Pixels(other), Pixels(one)) << "scrolled " << scrollY;
        }
        EXPECT_EQ(cut.drawnGlyphs(), whole.drawnGlyphs());
    }
  }
}

// What a piece cannot know (any number of siblings, whether a block is empty, a float reaching
// across a cut, boxes out of the flow, stylesheets in the body, a body that is not all blocks):
// such a page is laid out whole, and draws as it would.
TEST(HtmlPage, APageThatCannotBeCutIsLaidOutWhole) {
    const std::string body = Repeat("<p>Some words of a paragraph that goes on.</p>", 40);
    const std::string floated = "<div style=\"float:right;width:40px;height:900px\"></div>";
    const struct {
        std::string html;
        bool read;  ///< already known when read
    } table[] = {
        {"<style>p:empty + p { margin-top: 0 }</style>" + body, true},
        {"<style>p ~ p { margin-top: 0 }</style>" + body, true},
        {"<style>p:nth-child(2n) { color: red }</style>" + body, true},
        {body + "<style>p { color: red }</style>", true},
        {"<body><p>text</p>loose words" + body + "</body>", true},
        {floated + body, false},
        {body + "<p style=\"position:absolute;top:0\">x</p>" + body, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.html.substr(0, 60));
        HtmlPage whole, cut;
        cut.SetSliceBytes(300);
        whole.SetContent(row.html, "bundle://Docs/Page.html");
        cut.SetContent(row.html, "bundle://Docs/Page.html");
        EXPECT_EQ(cut.laidOutInPieces(), !row.read);
        whole.Layout(300, 200, 2.0f);
        cut.Layout(300, 200, 2.0f);
        EXPECT_FALSE(cut.laidOutInPieces());
        EXPECT_EQ(cut.contentHeight(), whole.contentHeight());
        UIBatchList one, other;
        whole.Draw(Rect{0.0f, 0.0f, 600.0f, 400.0f}, 250.0f, kScreen, false, one);
        cut.Draw(Rect{0.0f, 0.0f, 600.0f, 400.0f}, 250.0f, kScreen, false, other);
        EXPECT_EQ(Pixels(other), Pixels(one));
    }
    // A stylesheet that arrives later and looks at any number of siblings turns a cut page whole.
    HtmlPage page;
    page.SetSliceBytes(300);
    page.SetContent("<link rel=\"stylesheet\" href=\"s.css\">" + body, "https://example.com/");
    page.Layout(300, 200, 1.0f);
    EXPECT_TRUE(page.laidOutInPieces());
    ASSERT_EQ(page.TakeRequests(), std::vector<std::string>{"https://example.com/s.css"});
    page.ProvideStylesheet("https://example.com/s.css", true, "p ~ p { margin: 0 }");
    page.Layout(300, 200, 1.0f);
    EXPECT_FALSE(page.laidOutInPieces());
}

TEST(HtmlPage, APageThatMustBeLaidOutWholeIsRefusedPastItsCap) {
    // Laid out whole, litehtml keeps an element per word of the whole page at once; refused
    // before it builds any.
    const std::string paragraph = "<p>Some words of a paragraph that goes on.</p>";
    const std::string body = Repeat(paragraph, HtmlPage::kMaxWholeBytes / paragraph.size() + 1);
    HtmlPage page;
    page.SetContent("<style>p ~ p { margin-top: 0 }</style>" + body, "bundle://Docs/Big.html");
    page.Layout(300, 200, 1.0f);
    EXPECT_TRUE(page.empty());
    EXPECT_FALSE(page.laidOutInPieces());
    EXPECT_EQ(page.refusal(), "larger than 1 MB to lay out in one piece");
}

TEST(HtmlPage, SelectorsSayHowFarTheyLookAtSiblings) {
    const struct {
        const char* css;
        int before, after;
        bool unbounded;
    } table[] = {
        {"div > p { margin: 0 } a[href] { }", 0, 0, false},
        {"h2 + p { margin: 0 }", 1, 0, false},
        {"h2 + p + p, li:first-child { }", 2, 0, false},
        {"@media screen { p:last-child { } } q:only-child { }", 1, 1, false},
        {"li ~ li { color: red }", 0, 0, true},
        {"tr:nth-child(2n) td { }", 0, 0, true},
        {"p:last-of-type { }", 0, 0, true},
        {"p:empty { }", 0, 0, true},
        {"p { content: \"+ ~\"; } /* h2 + p ~ q */", 0, 0, false},
        {"p { background: url(data:image/png;base64,a+b~c) }", 0, 0, false},
        {"@import url(\"x+y.css\"); q { }", 0, 0, false},
    };
    for (const auto& row : table) {
        const SiblingReach reach = ReachOfSelectors(row.css);
        EXPECT_EQ(reach.before, row.before) << row.css;
        EXPECT_EQ(reach.after, row.after) << row.css;
        EXPECT_EQ(reach.unbounded, row.unbounded) << row.css;
    }
}

}  // namespace
}  // namespace engine
