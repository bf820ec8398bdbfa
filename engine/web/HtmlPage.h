#pragma once
// HtmlPage: one HTML document laid out by litehtml and drawn as UI quads. Text goes through the
// engine's shaper (engine/ui/text), so a page gets the same faces, fallback and Arabic joining as
// the game's labels; words are shaped once per font and cached. litehtml knows nothing of
// writing direction: blocks marked dir="rtl" (or dir="auto" starting with a right-to-left letter)
// have their lines mirrored after layout, so Arabic and Hebrew words run from the right.
// CJK text breaks between characters, never before closing punctuation or small kana, never
// after opening brackets.
//
// Coordinates: the page is laid out in CSS pixels (origin at the page's top-left, y down) and
// drawn at `scale` screen pixels per CSS pixel. Draw writes screen pixels with the origin at the
// bottom-left, like every UI batch.
//
// Subresources (stylesheets, images) are not fetched here: the page lists what it wants
// (TakeRequests) and its owner hands the answers back (ProvideStylesheet, ProvideImage); an
// arrival lays the page out again. Scripts never run; forms do nothing.
//
// Guards: the HTML is read by HtmlReader first (nesting, table nesting, parser cost), tables
// made by stylesheets are counted too, and building plus laying out run under a time budget;
// a page that fails one is refused (refusal() says why) and shows nothing. Linked stylesheets
// share a size cap, images a decoded-memory cap (beyond it they lay out as empty boxes), and
// images are kept at the size they are drawn at.
//
// Drawing goes through a PageDrawing: a display list of the whole page, built once per layout.
//
// Memory: litehtml keeps an element for every word and space, about 90 bytes per byte of text.
// A page of more than kSliceBytes of markup is laid out in pieces of about that size, one after
// another (PageSlices), unless its selectors look at any number of siblings, or a float or a
// box out of the flow would reach across a cut; it then holds one piece's elements at a time.
// A page that must be laid out whole is refused past kMaxWholeBytes, so that no page, whatever
// it holds, costs the game more than about a hundred megabytes.
//
// Any thread: pages shape and pack glyphs with faces of their own, apart from the game's (so a
// worker lays pages out while the main thread shapes the game's labels); the calls of all pages
// take turns on them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class PageDrawing;
struct Rect;
struct UIBatchList;

class HtmlPage {
public:
    /// Subresources one page may ask for; further ones are ignored.
    static constexpr std::size_t kMaxSubresources = 64;
    /// The deepest element nesting a page may have, table structure included. Layout recurses
    /// once per level, so a hostile page of thousands of nested elements would exhaust the stack.
    static constexpr int kMaxNesting = 512;
    /// Tables inside tables: each level lays its cells out again, so the cost grows
    /// exponentially with nesting.
    static constexpr int kMaxTableNesting = 8;
    /// Laying a page out may take this much processor time, plus kBudgetPerMegabyteMs for every
    /// megabyte of markup and stylesheets; past it the page is refused. Reading it (parsing and
    /// styling) may take kReadBudgetMs plus the same share.
    static constexpr int kBudgetMs = 50;
    static constexpr int kReadBudgetMs = 250;
    static constexpr int kBudgetPerMegabyteMs = 400;
    /// Linked stylesheets of one page, together; a sheet that would pass it is left out.
    static constexpr std::size_t kMaxStylesheetBytes = 1024u * 1024u;
    /// Decoded image pixels one page keeps; images past it lay out as empty boxes.
    static constexpr std::size_t kMaxImageBytes = 64u * 1024u * 1024u;
    /// Markup of one piece of a page laid out in pieces.
    static constexpr std::size_t kSliceBytes = 64u * 1024u;
    /// Markup of a page laid out whole (one that cannot be cut into pieces).
    static constexpr std::size_t kMaxWholeBytes = 1024u * 1024u;

    HtmlPage();
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    /// Replaces the document (UTF-8). `url` is its address: links, images and stylesheets
    /// resolve against it (or against a <base href>).
    void SetContent(std::string_view html, std::string url);
    /// The size of the pieces the next SetContent cuts a page into (tests).
    void SetSliceBytes(std::size_t bytes);
    /// Whether the content is laid out in pieces.
    bool laidOutInPieces() const;
    /// True when nothing is shown: no content, or the content was refused.
    bool empty() const;
    /// Why the content was refused (by its structure, or because building or laying it out took
    /// longer than its budget); empty when it was not.
    const std::string& refusal() const;
    const std::string& url() const;
    /// The <title> text; empty when there is none.
    const std::string& title() const;

    /// Lays the page out for a viewport of `cssWidth` × `cssHeight` CSS pixels drawn at `scale`.
    /// Does nothing when neither the viewport nor the content changed since the last call.
    void Layout(int cssWidth, int cssHeight, float scale);
    /// Forces the next Layout to run even when nothing changed (benchmarks).
    void Invalidate();
    /// The laid-out document's size, CSS pixels.
    int contentWidth() const;
    int contentHeight() const;

    /// The laid-out page's display list, built on first call after each layout (null when the
    /// page is empty). Shared: the caller may keep it as long as it likes.
    std::shared_ptr<const PageDrawing> Drawing();

    /// Fills `out` (cleared first) with the part of the page that shows in `view` (screen pixels,
    /// bottom-left origin) when it is scrolled `scrollY` CSS pixels down. `screenSize` is the
    /// render target's. With `transparent` off the view is first filled white.
    void Draw(const Rect& view, float scrollY, Vec2 screenSize, bool transparent, UIBatchList& out);

    /// A tap at (x, y), CSS pixels of the page (scroll included): the absolute address of the link
    /// there, or empty when the point is on no link.
    std::string Tap(int x, int y);
    /// The top of the element whose id is `id`, CSS pixels; -1 when there is none.
    int AnchorTop(std::string_view id);

    /// Absolute addresses of the subresources asked for since the last call, each once.
    std::vector<std::string> TakeRequests();
    /// Whether `url` is a stylesheet (true) or an image (false) this page asked for.
    bool IsStylesheetRequest(const std::string& url) const;
    /// The answer to a stylesheet request; `ok` false when it could not be fetched (the page
    /// then does without it). False when the sheet is left out for the size cap.
    bool ProvideStylesheet(const std::string& url, bool ok, std::string css);
    /// An image of `width` × `height` CSS pixels, given as RGBA pixels (rows from the top) of
    /// `pixelWidth` × `pixelHeight` (a decoder may have scaled it down already); width 0 when it
    /// could not be fetched. False when its pixels are dropped for the memory cap.
    bool ProvideImage(const std::string& url, int width, int height, std::vector<uint8_t> rgba,
                      int pixelWidth, int pixelHeight);
    bool ProvideImage(const std::string& url, int width, int height, std::vector<uint8_t> rgba) {
        return ProvideImage(url, width, height, std::move(rgba), width, height);
    }
    /// Decoded image bytes the page holds now.
    std::size_t imageBytes() const;

    /// Glyphs the last display list draws (tests, benchmarks).
    std::size_t drawnGlyphs() const;

private:
    void ReadIfAsked() const;

    struct State;
    std::unique_ptr<State> m;
};

}  // namespace engine
