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
// Main thread only (the shaper and the glyph atlas are).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Rect;
struct UIBatchList;

class HtmlPage {
public:
    /// Subresources one page may ask for; further ones are ignored.
    static constexpr std::size_t kMaxSubresources = 64;
    /// The deepest element nesting a page may have. Layout recurses once per level, so a hostile
    /// page of thousands of nested elements would exhaust the stack; such pages are refused.
    static constexpr int kMaxNesting = 512;

    /// How deep the elements of `html` nest, estimated from its tags without parsing it (end tags
    /// close, void elements and the tags HTML closes by themselves do not nest, comments and
    /// script or style text are skipped). Never below the true depth of well-formed markup.
    static int EstimateNesting(std::string_view html);

    HtmlPage();
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    /// Replaces the document (UTF-8). `url` is its address: links, images and stylesheets
    /// resolve against it (or against a <base href>).
    void SetContent(std::string_view html, std::string url);
    bool empty() const;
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
    /// then does without it).
    void ProvideStylesheet(const std::string& url, bool ok, std::string css);
    /// An image's RGBA pixels (rows from the top); width 0 when it could not be fetched.
    void ProvideImage(const std::string& url, int width, int height, std::vector<uint8_t> rgba);

    /// Glyph quads written by the last Draw (tests, benchmarks).
    std::size_t drawnGlyphs() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

}  // namespace engine
