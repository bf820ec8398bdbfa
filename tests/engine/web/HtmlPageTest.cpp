// Page layout and drawing: writing direction, CJK wrapping, link addresses, subresources.
#include "engine/web/HtmlPage.h"

#include <chrono>

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Rect.h"
#include "engine/ui/UIBatch.h"
#include "engine/web/HtmlReader.h"
#include "engine/web/PageDrawing.h"

namespace engine {
namespace {

constexpr Vec2 kScreen{600.0f, 400.0f};

struct GlyphSpan {
    float minX = 1e9f, maxX = -1e9f;
    std::size_t quads = 0;
};

// Horizontal extent of the textured (glyph) quads of a drawing.
GlyphSpan Glyphs(const UIBatchList& batches) {
    GlyphSpan span;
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
    EXPECT_GT(page.contentHeight(), 3 * 16);
}

TEST(HtmlPage, LinkAddressesResolveAgainstThePage) {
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

}  // namespace
}  // namespace engine
