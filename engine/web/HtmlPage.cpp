/*
 * Loads, lays out and draws an HTML page by acting as litehtml's container: litehtml parses and
 * places boxes, and calls back here for fonts, text widths, images, stylesheets and painting.
 * SetContent parses and collects the addresses the page needs; the caller takes them with
 * TakeRequests and hands the results to ProvideStylesheet or ProvideImage, which mark the page for
 * another parse or layout. Layout must follow such a change before Draw or the anchor positions
 * reflect it. Draw turns litehtml's paint callbacks into quads in a UIBatchList. Pages share one
 * glyph atlas and one litehtml context, while shaped words are cached per page.
 */
#include "engine/web/HtmlPage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include <litehtml.h>
#include <litehtml/el_text.h>
#include <litehtml/url.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/Rect.h"
#include "engine/ui/UIBatch.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextShaper.h"
#include "engine/web/UserAgentStyle.h"
#include "engine/web/WebText.h"

namespace engine {
namespace {

// The glyphs of every page, and their texture view for the UI renderer.
struct PageGlyphs {
    GlyphAtlas atlas{FontLibrary::Shared()};
    UITexture texture;

    PageGlyphs() {
        texture.id = UITexture::NextId();
        texture.format = UITextureFormat::Alpha8;
    }
    const UITexture* Publish() {
        // The pixel pointer is taken again on a size change as well as on new glyphs, since a
        // resized atlas may have moved its storage. The version goes up with each such update,
        // marking the texture's contents as changed.
        if (atlas.Dirty() || texture.width != atlas.Width() || texture.height != atlas.Height()) {
            texture.width = atlas.Width();
            texture.height = atlas.Height();
            texture.pixels = atlas.Pixels().data();
            ++texture.version;
            atlas.ClearDirty();
        }
        return &texture;
    }
};

// Built on first use, so the atlas and the shared font library come into being only when a page
// first draws.
PageGlyphs& Glyphs() {
    static PageGlyphs glyphs;
    return glyphs;
}

litehtml::context& SharedContext() {
    static litehtml::context* context = [] {
        auto* c = new litehtml::context();  // lives for the process: documents point at it
        c->load_master_stylesheet(UserAgentStylesheet());
        return c;
    }();
    return *context;
}

// Shaped words of one size and weight. They outlive the documents that asked for them, so that
// a page loaded again (or an error page after another) shapes nothing it has shaped before.
struct WordCache {
    static constexpr std::size_t kMaxWords = 16384;  ///< cleared when it grows past this
    float scale = 0.0f;                              ///< the scale the words were shaped at
    std::unordered_map<std::string, std::shared_ptr<const TextLayout>> words;
};

// A font as litehtml asked for it.
struct WebFont {
    // In CSS pixels, as are the metrics below; the display scale is applied when a word is shaped.
    int cssSize = 16;
    bool bold = false;
    unsigned decoration = 0;  ///< litehtml::font_decoration_* bits
    litehtml::font_metrics metrics;
    // Points into State::wordCaches, a std::map whose entries keep their address while others are
    // added.
    WordCache* words = nullptr;  ///< the page's cache for this size and weight
};

struct PageImage {
    // Its pixel pointer refers to the vector below, so the two must live and be replaced together.
    UITexture texture;
    std::vector<uint8_t> pixels;
    // The answer came but was unusable. It takes no space and is not drawn, the same as an image
    // that has not arrived.
    bool failed = false;
};

// One clip of litehtml's stack, CSS pixels relative to the view.
struct CssClip {
    int x = 0, y = 0, width = 0, height = 0;
};

// What a Draw call writes into.
struct DrawTarget {
    UIBatchList* out = nullptr;
    Rect view;             ///< screen pixels, bottom-left origin
    float viewTop = 0.0f;  ///< the view's top edge, screen pixels from the top of the target
    float screenHeight = 0.0f;
    float scale = 1.0f;
    std::vector<Rect> clips;  ///< screen clips; the first is the view
    std::size_t glyphs = 0;
};

// Screen rectangle (bottom-left origin) of a CSS rectangle relative to the view.
Rect ToScreen(const DrawTarget& t, float x, float y, float w, float h) {
    // Flips the vertical axis: CSS runs down from the view's top, the screen up from the bottom.
    // With a screen height of 1000, viewTop 100 and scale 2, y = 10 and h = 20 give a top of 120
    // and a bottom edge at 1000 - (120 + 40) = 840.
    const float left = t.view.x + x * t.scale;
    const float top = t.viewTop + y * t.scale;
    return {left, t.screenHeight - (top + h * t.scale), w * t.scale, h * t.scale};
}

// Appends one quad, joining the last batch when clip and texture allow. Only the last batch is
// considered, because joining an earlier one would change the painting order.
void PushQuad(DrawTarget& t, const UITexture* texture, const Rect& r, Vec2 uv0, Vec2 uv1,
              const litehtml::web_color& color) {
    const Rect& clip = t.clips.back();
    if (color.alpha == 0 || r.empty() || !r.Overlaps(clip)) return;
    UIBatchList& out = *t.out;
    UIDrawBatch* batch = out.batches.empty() ? nullptr : &out.batches.back();
    // Solid quads sample kSolidUv and fit a batch with whatever texture, and a batch without a
    // texture adopts the first one it meets. A background followed by its text therefore shares
    // one batch, and an image after that starts another.
    const bool fits =
        batch && batch->clip == clip &&
        (texture == nullptr || batch->texture == nullptr || batch->texture == texture);
    if (!fits) {
        out.batches.push_back({});
        batch = &out.batches.back();
        batch->firstIndex = static_cast<uint32_t>(out.indices.size());
        batch->clipped = true;
        batch->clip = clip;
        batch->transform = 0;
    }
    if (texture) batch->texture = texture;
    const auto base = static_cast<uint32_t>(out.vertices.size());
    // Bottom-left, top-left, top-right, bottom-right. The uvs follow the same order, and the index
    // list below splits the quad along the diagonal from the first corner to the third.
    const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    // uv0 is the top-left texel, uv1 the bottom-right (texture rows run from the top).
    const Vec2 uvs[4] = {{uv0.x, uv1.y}, {uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}};
    for (int i = 0; i < 4; ++i) {
        UIVertex v;
        v.position = {corners[i].x, corners[i].y, 0.0f};
        v.uv = texture ? uvs[i] : kSolidUv;
        v.color[0] = color.red;
        v.color[1] = color.green;
        v.color[2] = color.blue;
        v.color[3] = color.alpha;
        out.vertices.push_back(v);
    }
    for (const uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + k);
    batch->indexCount += 6;
}

void FillCss(DrawTarget& t, float x, float y, float w, float h, const litehtml::web_color& color) {
    PushQuad(t, nullptr, ToScreen(t, x, y, w, h), kSolidUv, kSolidUv, color);
}

// A scheme starts with a letter and goes on with letters, digits, '+', '-' or '.' up to the first
// colon. "mailto:x" has one; "a/b:c" does not, as the slash comes before the colon.
bool HasScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!(alpha || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))))
            return false;
    }
    return true;
}

// Bundled addresses name a path under assets/ right after "bundle://", so the first folder is
// not a host: relative references resolve against the whole path. A ".." that would climb out
// of assets/ is kept, for the address rule to refuse.
std::string ResolveBundle(const std::string& base, const std::string& reference) {
    std::string path = base.substr(9);
    path = path.substr(0, path.find_first_of("?#"));
    if (reference[0] == '#' || reference[0] == '?') return "bundle://" + path + reference;
    // A reference that starts with two slashes replaces the whole path and keeps just the scheme.
    if (reference.rfind("//", 0) == 0) return "bundle:" + reference;
    // The query and fragment are split off first so that slashes or dots in them are not treated
    // as path segments.
    const std::size_t tail = reference.find_first_of("?#");
    const std::string refPath = reference.substr(0, tail);
    const std::string suffix = tail == std::string::npos ? std::string() : reference.substr(tail);
    std::string joined;
    if (refPath[0] == '/')
        joined = refPath.substr(1);
    else
        joined = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1) +
                 refPath;
    std::vector<std::string> segments;
    std::size_t start = 0;
    // The bound includes the end position so that a trailing slash yields one last empty segment.
    // That one is kept, and "a/b/" stays "a/b/", while empty segments in the middle are dropped.
    while (start <= joined.size()) {
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty() && segments.back() != "..")
                segments.pop_back();
            else
                segments.push_back(segment);
        } else if (segment != "." && !(segment.empty() && end < joined.size())) {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string out = "bundle://";
    for (std::size_t i = 0; i < segments.size(); ++i) out += (i ? "/" : "") + segments[i];
    return out + suffix;
}

// Makes a reference absolute. An empty one gives the base itself, and one with its own scheme, or
// with no base to resolve against, passes through unchanged. The results are the keys for
// requests, images and stylesheets, so lookups must go through here as well.
std::string Resolve(const std::string& base, const std::string& reference) {
    if (reference.empty()) return base;
    if (base.empty() || HasScheme(reference)) return reference;
    // The prefix is lowered before the comparison because scheme names ignore case.
    std::string scheme = base.substr(0, 9);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (scheme == "bundle://") return ResolveBundle(base, reference);
    return litehtml::resolve(litehtml::url(base), litehtml::url(reference)).string();
}

// Displays whose boxes hold lines of their own, and so get their inline pieces mirrored separately
// in right-to-left text.
bool IsBlockish(litehtml::style_display d) {
    return d == litehtml::display_block || d == litehtml::display_list_item ||
           d == litehtml::display_inline_block || d == litehtml::display_table_cell ||
           d == litehtml::display_table_caption;
}

}  // namespace

// The page's data and the callbacks litehtml makes on it while parsing, rendering, drawing and
// handling the mouse. The document keeps a pointer to this object, so it must be gone before the
// members its callbacks use.
struct HtmlPage::State : public litehtml::document_container {
    std::shared_ptr<litehtml::document> doc;
    std::string html;
    std::string url;      ///< the document's address
    std::string baseUrl;  ///< what relative addresses resolve against
    std::string title;
    std::string language = "en";
    // litehtml's font handles are the raw addresses of these objects. Holding them by unique_ptr
    // keeps the addresses fixed when the vector grows.
    std::vector<std::unique_ptr<WebFont>> fonts;
    std::map<std::pair<int, bool>, WordCache> wordCaches;  ///< by CSS size and boldness
    std::unordered_map<std::string, std::unique_ptr<PageImage>> images;
    std::unordered_map<std::string, std::string> stylesheets;  ///< arrived (empty: failed)
    // Addresses asked for since SetContent, answered or not. It stops repeated requests, counts
    // towards the limit and lets the Provide methods ignore answers nobody asked for.
    std::unordered_set<std::string> requested;
    std::unordered_set<std::string> stylesheetRequests;
    // The part of requested that TakeRequests has not handed out yet.
    std::vector<std::string> newRequests;
    std::string clicked;   ///< set by on_anchor_click during Tap
    bool rebuild = false;  ///< a stylesheet arrived: parse again
    bool relayout = true;  ///< an image arrived or the content changed
    int cssWidth = 0, cssHeight = 0;
    float scale = 1.0f;
    DrawTarget* target = nullptr;  ///< set during Draw
    std::size_t lastGlyphs = 0;

    // Parses the stored HTML, during which litehtml calls back for fonts and stylesheets. A linked
    // stylesheet that has not arrived is asked for and skipped, and its arrival leads to another
    // Build that finds it. The request sets are left alone so that a second parse asks for nothing
    // twice.
    void Build() {
        fonts.clear();
        doc = litehtml::document::createFromUTF8(html.c_str(), this, &SharedContext());
        rebuild = false;
        relayout = true;
    }

    void Ask(const std::string& address, bool stylesheet) {
        // Once the limit is reached further addresses are dropped silently, and the page shows
        // without them.
        if (requested.count(address) || requested.size() >= kMaxSubresources) return;
        requested.insert(address);
        if (stylesheet) stylesheetRequests.insert(address);
        newRequests.push_back(address);
    }

    // Returns the word's layout, shaping it on first use. The reference lasts until this cache is
    // cleared, which can happen on the next call with a font of the same size and weight, so
    // callers finish with one word before asking for another.
    const TextLayout& Shaped(WebFont& font, const std::string& word) {
        WordCache& cache = *font.words;
        // Layouts are in screen pixels and useless at another scale, so a change of scale empties
        // the cache; so does reaching the word limit.
        if (cache.scale != scale || cache.words.size() >= WordCache::kMaxWords) {
            cache.words.clear();
            cache.scale = scale;
        }
        auto it = cache.words.find(word);
        if (it != cache.words.end()) return *it->second;
        TextStyle style;
        // Shaping at the final size keeps glyphs sharp: a 16 pixel CSS font at scale 1.5 is shaped
        // at 24 pixels.
        style.pixelSize = static_cast<float>(font.cssSize) * scale;
        style.language = ShapingLanguage(word, language);
        style.bold = font.bold;
        auto layout = TextShaper::Shared().Shape(word, style);
        return *cache.words.emplace(word, std::move(layout)).first->second;
    }

    // litehtml lays every line out left to right. For right-to-left blocks the inline pieces of
    // each line are mirrored inside the block's content box, which also right-aligns them.
    void MirrorRightToLeft(const litehtml::element::ptr& el, bool rtl) {
        // Walks the tree with the inherited direction, which a dir attribute of "rtl", "ltr" or
        // "auto" replaces for the element and its descendants. Positions are changed in place, so
        // this needs fresh ones from render; a second pass over the same layout would mirror the
        // lines again.
        if (!el) return;
        if (const char* dir = el->get_attr("dir")) {
            const std::string d = dir;
            if (d == "rtl")
                rtl = true;
            else if (d == "ltr")
                rtl = false;
            else if (d == "auto") {
                // "auto" is decided from the element's whole text, descendants included.
                std::string text;
                el->get_text(text);
                rtl = StartsRightToLeft(text);
            }
        }
        if (rtl && IsBlockish(el->get_display())) MirrorLines(el);
        for (std::size_t i = 0; i < el->get_children_count(); ++i)
            MirrorRightToLeft(el->get_child(static_cast<int>(i)), rtl);
    }

    // Gathers a block's inline pieces in document order. Nested block-level children are left out,
    // since MirrorRightToLeft visits them and they mirror their own lines; an inline-block counts
    // as one piece here and has its contents mirrored later.
    static void CollectInline(const litehtml::element::ptr& el,
                              std::vector<litehtml::element::ptr>& out) {
        for (std::size_t i = 0; i < el->get_children_count(); ++i) {
            const litehtml::element::ptr child = el->get_child(static_cast<int>(i));
            if (!child || child->get_display() == litehtml::display_none) continue;
            const litehtml::style_display display = child->get_display();
            if (display == litehtml::display_inline && child->get_children_count() > 0)
                CollectInline(child, out);  // <b>, <a>: their pieces sit in the block's lines
            else if (display == litehtml::display_inline_block || !IsBlockish(display))
                out.push_back(child);  // words, spaces, images: one piece each
        }
    }

    void MirrorLines(const litehtml::element::ptr& block) {
        std::vector<litehtml::element::ptr> pieces;
        CollectInline(block, pieces);
        if (pieces.empty()) return;
        const litehtml::position box = block->get_placement();
        struct Piece {
            litehtml::element::ptr el;
            litehtml::position at;
        };
        // Placements are recorded before anything moves, in the same coordinates as the block's
        // box, so that shifting one piece cannot disturb how the rest are grouped.
        std::vector<Piece> placed;
        placed.reserve(pieces.size());
        for (auto& p : pieces) placed.push_back({p, p->get_placement()});
        // A line is a run of pieces whose vertical extents overlap.
        std::size_t start = 0;
        // A piece also starts a new line when it lies to the left of the one before it, because
        // within a line litehtml places them left to right. The lower edge grows with the tallest
        // piece so far, so a small word beside a tall image stays in its line.
        while (start < placed.size()) {
            std::size_t end = start + 1;
            int bottom = placed[start].at.bottom();
            while (end < placed.size() && placed[end].at.y < bottom &&
                   placed[end].at.x >= placed[end - 1].at.x) {
                bottom = std::max(bottom, placed[end].at.bottom());
                ++end;
            }
            for (std::size_t k = start; k < end; ++k) {
                const litehtml::position& at = placed[k].at;
                // Reflects the piece about the middle of the box. In a box from 10 to 310, a piece
                // from 10 to 60 moves to 10 + 310 - 60 = 260 and ends at the right edge; the next,
                // from 60 to 100, moves to 220 and ends where the first begins.
                const int mirrored = box.x + box.right() - at.right();
                // The difference is added rather than the new value stored, because the element's
                // own position is relative to its parent while the placement is not.
                placed[k].el->get_position().x += mirrored - at.x;
            }
            start = end;
        }
    }

    // --- litehtml::document_container --------------------------------------------------------

    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight,
                                   litehtml::font_style, unsigned int decoration,
                                   litehtml::font_metrics* fm) override {
        // The requested family and slant are ignored: size and weight alone choose the face, and
        // the word's language and script settle the rest during shaping.
        auto font = std::make_unique<WebFont>();
        // Bounds the size so that a zero or negative one still gives a usable font and a huge one
        // does not flood the glyph atlas.
        font->cssSize = std::clamp(size, 1, 512);
        font->bold = weight >= 600;
        font->decoration = decoration;
        font->words = &wordCaches[{font->cssSize, font->bold}];
        // Shapes one letter just to read the face's line metrics, which come back in screen
        // pixels. litehtml works in whole CSS pixels, so they are divided by the scale and
        // rounded; an ascender of 30 at scale 2 becomes 15.
        const TextLayout& probe = Shaped(*font, "x");
        const float s = scale > 0.0f ? scale : 1.0f;
        font->metrics.ascent = static_cast<int>(std::lround(probe.ascender / s));
        font->metrics.descent = static_cast<int>(std::lround(std::abs(probe.descender) / s));
        // Rounding the parts separately can make them add up to more than the line height, so the
        // height is raised to hold both.
        font->metrics.height = std::max(static_cast<int>(std::lround(probe.lineHeight / s)),
                                        font->metrics.ascent + font->metrics.descent);
        font->metrics.x_height = std::max(1, font->cssSize / 2);
        // Spaces need drawing only when a line runs under, through or over them.
        font->metrics.draw_spaces = decoration != 0;
        if (fm) *fm = font->metrics;
        fonts.push_back(std::move(font));
        return reinterpret_cast<litehtml::uint_ptr>(fonts.back().get());
    }

    // Frees the font but not its words, which stay in wordCaches for the next font of that size
    // and weight.
    void delete_font(litehtml::uint_ptr handle) override {
        auto* font = reinterpret_cast<WebFont*>(handle);
        std::erase_if(fonts, [&](const auto& f) { return f.get() == font; });
    }

    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) override {
        auto* font = reinterpret_cast<WebFont*>(handle);
        if (!font || !text || !*text) return 0;
        const TextLayout& layout = Shaped(*font, text);
        // Widths round up so that a word is not given less room than it takes. The small allowance
        // absorbs float noise: 40.004 gives 40 rather than 41, while 40.3 still gives 41.
        return static_cast<int>(std::ceil(layout.width / scale - 0.01f));
    }

    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                   litehtml::web_color color, const litehtml::position& pos) override {
        auto* font = reinterpret_cast<WebFont*>(handle);
        if (!target || !font || !text) return;
        DrawTarget& t = *target;
        // litehtml passes the text box, so the baseline is found by going up from its bottom by
        // the descent. It and the left edge are then rounded to whole screen pixels, which keeps
        // words of one font and line on the same pixel row.
        const float baselineCss = static_cast<float>(pos.bottom() - font->metrics.descent);
        const float baseline = std::round(t.viewTop + baselineCss * t.scale);
        const float left = std::round(t.view.x + static_cast<float>(pos.x) * t.scale);
        // Cheap rejection before shaping: the line box is outside the clip.
        const Rect lineBox =
            ToScreen(t, float(pos.x), float(pos.y), float(pos.width), float(pos.height));
        // A box without width is let through, as the overlap test says little about it; PushQuad
        // still rejects quads outside the clip one by one.
        if (!lineBox.Overlaps(t.clips.back()) && pos.width > 0) return;
        const TextLayout& layout = Shaped(*font, text);
        if (!layout.glyphs.empty()) {
            GlyphAtlas& atlas = Glyphs().atlas;
            // Glyph positions count from the top of the layout. Taking off the first line's
            // baseline puts that line on the baseline computed above.
            const float firstBaseline = layout.lines.empty() ? 0.0f : layout.lines[0].baseline;
            for (const ShapedGlyph& g : layout.glyphs) {
                const AtlasGlyph a = atlas.Get(g.face, g.glyph, layout.pixelSize);
                // Glyphs without ink, such as spaces, have nothing to draw.
                if (a.rect.Empty()) continue;
                const float x = left + g.x + g.offsetX + a.bearingX;
                const float top = baseline + (g.y - firstBaseline) + g.offsetY - a.bearingY;
                const Rect r{x, t.screenHeight - (top + float(a.rect.height)), float(a.rect.width),
                             float(a.rect.height)};
                // Read after Get, which may have enlarged the atlas to fit this glyph. Quads
                // already emitted with the former size are dealt with by Draw's second attempt.
                const float aw = float(atlas.Width()), ah = float(atlas.Height());
                PushQuad(t, &Glyphs().texture, r, {a.rect.x / aw, a.rect.y / ah},
                         {(a.rect.x + a.rect.width) / aw, (a.rect.y + a.rect.height) / ah}, color);
                ++t.glyphs;
            }
        }
        // One sixteenth of the font's screen size, at least one pixel: 16 at scale 1 gives 1, and
        // 32 at scale 1.5 gives 3.
        const float thickness = std::max(1.0f, std::round(font->cssSize * t.scale / 16.0f));
        const float width = static_cast<float>(pos.width) * t.scale;
        auto line = [&](float topDown) {
            PushQuad(t, nullptr, {left, t.screenHeight - (topDown + thickness), width, thickness},
                     kSolidUv, kSolidUv, color);
        };
        // The underline leaves a gap of one thickness below the baseline, the strike-through sits
        // at half the x-height and the overline at the ascent.
        if (font->decoration & litehtml::font_decoration_underline) line(baseline + thickness);
        if (font->decoration & litehtml::font_decoration_linethrough)
            line(baseline - font->metrics.x_height * t.scale * 0.5f);
        if (font->decoration & litehtml::font_decoration_overline)
            line(baseline - font->metrics.ascent * t.scale);
    }

    // Integer arithmetic rounds down: 12 points are 16 pixels and 11 points are 14.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }

    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override {
        if (!target) return;
        DrawTarget& t = *target;
        if (!marker.image.empty()) {
            DrawImage(t, Resolve(marker.baseurl ? marker.baseurl : baseUrl, marker.image),
                      marker.pos, marker.pos);
            return;
        }
        const litehtml::position& p = marker.pos;
        switch (marker.marker_type) {
            case litehtml::list_style_type_square:
                FillCss(t, p.x, p.y, p.width, p.height, marker.color);
                break;
            case litehtml::list_style_type_disc:
            case litehtml::list_style_type_circle: {
                // A round dot (or ring) of screen-pixel rows.
                const Rect r = ToScreen(t, p.x, p.y, p.width, p.height);
                const float radius = std::min(r.width, r.height) * 0.5f;
                const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
                // The outline takes 30 percent of the radius but at least one pixel, so small
                // rings do not vanish.
                const float ring = std::max(1.0f, radius * 0.3f);
                // Steps through pixel row centres, half a pixel inside the edge. A radius of 4
                // gives eight rows from -3.5 to 3.5, and the outermost reach about 1.9 pixels to
                // either side of the centre.
                for (float dy = -radius + 0.5f; dy < radius; dy += 1.0f) {
                    const float half = std::sqrt(std::max(0.0f, radius * radius - dy * dy));
                    const float row = cy + dy - 0.5f;
                    if (marker.marker_type == litehtml::list_style_type_disc) {
                        PushQuad(t, nullptr, {cx - half, row, 2 * half, 1.0f}, kSolidUv, kSolidUv,
                                 marker.color);
                        continue;
                    }
                    // Square of the hole's half width in this row. Near the top and bottom it is
                    // negative; inner is then 0, and the two quads below meet in the middle to
                    // form a solid row.
                    const float inner2 = (radius - ring) * (radius - ring) - dy * dy;
                    const float inner = inner2 > 0.0f ? std::sqrt(inner2) : 0.0f;
                    PushQuad(t, nullptr, {cx - half, row, half - inner, 1.0f}, kSolidUv, kSolidUv,
                             marker.color);
                    PushQuad(t, nullptr, {cx + inner, row, half - inner, 1.0f}, kSolidUv, kSolidUv,
                             marker.color);
                }
                break;
            }
            default:
                break;  // numbered markers are drawn as text by litehtml
        }
    }

    // Only files the request. The image takes up space once it has arrived and get_image_size
    // finds it.
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* base, bool) override {
        if (!src || !*src) return;
        Ask(Resolve(base && *base ? std::string(base) : baseUrl, src), false);
    }

    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* base,
                        litehtml::size& sz) override {
        // Zero stands for an image that is missing or failed. ProvideImage asks for a new layout
        // on success, which then reads the real size, one image pixel counting as one CSS pixel.
        sz.width = sz.height = 0;
        if (!src || !*src) return;
        auto it = images.find(Resolve(base && *base ? std::string(base) : baseUrl, src));
        if (it == images.end() || it->second->failed) return;
        sz.width = it->second->texture.width;
        sz.height = it->second->texture.height;
    }

    void DrawImage(DrawTarget& t, const std::string& address, const litehtml::position& at,
                   const litehtml::position& clipBox) {
        auto it = images.find(address);
        if (it == images.end() || it->second->failed || at.width <= 0 || at.height <= 0) return;
        // PushQuad takes its clip from the top of the stack, so the image's box is pushed for this
        // one quad and popped again. Intersecting keeps the clips already in force.
        t.clips.push_back(t.clips.back().Intersect(
            ToScreen(t, clipBox.x, clipBox.y, clipBox.width, clipBox.height)));
        PushQuad(t, &it->second->texture, ToScreen(t, at.x, at.y, at.width, at.height), {0, 0},
                 {1, 1}, litehtml::web_color(255, 255, 255, 255));
        t.clips.pop_back();
    }

    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override {
        if (!target) return;
        DrawTarget& t = *target;
        const litehtml::position& c = bg.clip_box;
        // The colour goes first so that it shows behind the image's transparent parts and where
        // the tiles do not reach.
        FillCss(t, c.x, c.y, c.width, c.height, bg.color);
        if (bg.image.empty() || bg.image_size.width <= 0 || bg.image_size.height <= 0) return;
        const std::string address = Resolve(bg.baseurl.empty() ? baseUrl : bg.baseurl, bg.image);
        const int w = bg.image_size.width, h = bg.image_size.height;
        const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                             bg.repeat == litehtml::background_repeat_repeat_x;
        const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                             bg.repeat == litehtml::background_repeat_repeat_y;
        int x0 = bg.position_x, y0 = bg.position_y;
        // Moves the start back by whole tiles to before the clip's left edge while keeping the
        // pattern's phase. With the clip at 0, a position of 30 and tiles 20 wide, it becomes 30 -
        // 2 * 20 = -10, and tiles follow at 10, 30 and so on.
        if (repeatX) x0 -= ((x0 - c.x) / w + 1) * w;
        if (repeatY) y0 -= ((y0 - c.y) / h + 1) * h;
        // Without repetition the range is one pixel long, so the loop body runs once on that axis.
        const int x1 = repeatX ? c.right() : x0 + 1;
        const int y1 = repeatY ? c.bottom() : y0 + 1;
        int tiles = 0;
        // The tile limit bounds the number of quads: a 1 by 1 image in a large box stops after
        // 4096 tiles, and the rest keeps the background colour.
        for (int y = y0; y < y1 && tiles < 4096; y += h)
            for (int x = x0; x < x1 && tiles < 4096; x += w, ++tiles)
                DrawImage(t, address, litehtml::position(x, y, w, h), c);
    }

    void draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& p,
                      bool) override {
        if (!target) return;
        DrawTarget& t = *target;
        auto visible = [](const litehtml::border& side) {
            return side.width > 0 && side.style != litehtml::border_style_none &&
                   side.style != litehtml::border_style_hidden;
        };
        // Visible sides are drawn as solid bars whatever their line style, and corner radii are
        // not used. Left and right come last and cover the full height, so they own the corners
        // where colours differ.
        if (visible(b.top)) FillCss(t, p.x, p.y, p.width, b.top.width, b.top.color);
        if (visible(b.bottom))
            FillCss(t, p.x, p.bottom() - b.bottom.width, p.width, b.bottom.width, b.bottom.color);
        if (visible(b.left)) FillCss(t, p.x, p.y, b.left.width, p.height, b.left.color);
        if (visible(b.right))
            FillCss(t, p.right() - b.right.width, p.y, b.right.width, p.height, b.right.color);
    }

    void set_caption(const litehtml::tchar_t* caption) override { title = caption ? caption : ""; }
    void set_base_url(const litehtml::tchar_t* base) override {
        // Resolved against the document's own address, not the current base, so parsing the same
        // page again gives the same result.
        if (base && *base) baseUrl = Resolve(url, base);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t* href, const litehtml::element::ptr&) override {
        // Only records the target; Tap, which sends the mouse events, returns it to the caller.
        if (href) clicked = Resolve(baseUrl, href);
    }
    void set_cursor(const litehtml::tchar_t*) override {}

    // Changing bytes in place is sound for UTF-8, because the bytes of multi-byte characters lie
    // above the ASCII letters.
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        // ASCII only: case mapping of other scripts needs locale data the page does not give.
        if (tt == litehtml::text_transform_uppercase) {
            for (char& c : text)
                if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        } else if (tt == litehtml::text_transform_lowercase) {
            for (char& c : text)
                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        } else if (tt == litehtml::text_transform_capitalize && !text.empty()) {
            if (text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
        }
    }

    void import_css(litehtml::tstring& text, const litehtml::tstring& href,
                    litehtml::tstring& base) override {
        // Runs during parsing. An unknown sheet is requested and the text left as it was; one that
        // failed is stored empty and counts as arrived, so it is not asked for again.
        const std::string address = Resolve(base.empty() ? baseUrl : base, href);
        auto it = stylesheets.find(address);
        if (it == stylesheets.end()) {
            Ask(address, true);
            return;
        }
        text = it->second;
        // Addresses inside the sheet are relative to the sheet itself, not to the page.
        base = address;
    }

    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool validX,
                  bool validY) override {
        if (!target) return;
        DrawTarget& t = *target;
        // Starts from the clip in force and narrows it on the axes marked valid, leaving the other
        // as it was. An axis with no overlap gets size 0. One clip is pushed whatever the outcome,
        // so that del_clip has its counterpart to remove.
        Rect clip = t.clips.back();
        const Rect r = ToScreen(t, pos.x, pos.y, pos.width, pos.height);
        if (validX) {
            const float x0 = std::max(clip.x, r.x), x1 = std::min(clip.xMax(), r.xMax());
            clip.x = x0;
            clip.width = std::max(0.0f, x1 - x0);
        }
        if (validY) {
            const float y0 = std::max(clip.y, r.y), y1 = std::min(clip.yMax(), r.yMax());
            clip.y = y0;
            clip.height = std::max(0.0f, y1 - y0);
        }
        t.clips.push_back(clip);
    }
    void del_clip() override {
        // The first clip is the view itself and has to stay, since PushQuad reads the top of the
        // stack without checking for an empty one.
        if (target && target->clips.size() > 1) target->clips.pop_back();
    }

    void get_client_rect(litehtml::position& client) const override {
        client = litehtml::position(0, 0, cssWidth, cssHeight);
    }

    std::shared_ptr<litehtml::element> create_element(
        const litehtml::tchar_t*, const litehtml::string_map&,
        const std::shared_ptr<litehtml::document>&) override {
        // A null result makes litehtml create its own standard element for the tag.
        return nullptr;
    }

    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = cssWidth;
        media.height = cssHeight;
        media.device_width = cssWidth;
        media.device_height = cssHeight;
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        // Dots per inch, with 96 at scale 1, so a scale of 2 matches media queries for 192 dpi.
        media.resolution = static_cast<int>(96.0f * scale);
    }

    void get_language(litehtml::tstring& lang, litehtml::tstring& culture) const override {
        lang = language;
        culture.clear();
    }

    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& onWord,
                    const std::function<void(const litehtml::tchar_t*)>& onSpace) override {
        if (!text) return;
        SplitWebText(
            text, [&](const std::string& w) { onWord(w.c_str()); },
            [&](const std::string& s) { onSpace(s.c_str()); });
    }
};

// Estimates how deeply elements nest by scanning tags, without building a tree.
// "<div><b>x</b><i>y</i></div>" runs through depths 1, 2, 1, 2, 1, 0 and gives 2. Tags in kFlat
// are skipped both when they open and when they close, so a missing end tag for one of them does
// not inflate the count.
int HtmlPage::EstimateNesting(std::string_view html) {
    // Void elements never hold children; the others here are closed by their next sibling.
    static const std::unordered_set<std::string> kFlat = {
        "area",  "base",  "br",       "col",     "embed",    "hr",   "img", "input", "link",
        "meta",  "param", "source",   "track",   "wbr",      "p",    "li",  "dt",    "dd",
        "tr",    "td",    "th",       "option",  "optgroup", "rb",   "rt",  "rp",    "thead",
        "tbody", "tfoot", "colgroup", "caption", "html",     "head", "body"};
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    int depth = 0, deepest = 0;
    std::size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        if (html.compare(i, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", i + 4);
            // An unterminated comment swallows the rest of the page, so the scan ends with what it
            // has found.
            if (end == std::string_view::npos) break;
            i = end + 3;
            continue;
        }
        const bool closing = i + 1 < html.size() && html[i + 1] == '/';
        std::size_t k = i + (closing ? 2 : 1);
        std::string name;
        // The name is cut at 16 characters, which is longer than the names it is compared with.
        while (k < html.size() && name.size() < 16 &&
               ((html[k] >= 'a' && html[k] <= 'z') || (html[k] >= 'A' && html[k] <= 'Z') ||
                (html[k] >= '0' && html[k] <= '9')))
            name += lower(html[k++]);
        const std::size_t close = html.find('>', k);
        if (close == std::string_view::npos) break;
        i = close + 1;
        // An empty name means a doctype, a processing instruction or a stray '<' in text.
        if (name.empty() || kFlat.count(name)) continue;
        if (closing) {
            // A closing tag without an opening one must not take the depth below zero, or later
            // elements would count too low.
            depth = std::max(0, depth - 1);
            continue;
        }
        if (html[close - 1] == '/') continue;  // <x/>
        if (name == "script" || name == "style" || name == "textarea" || name == "title") {
            // Raw text: skip to the end tag, whatever it holds.
            std::size_t end = i;
            for (;;) {
                end = html.find("</", end);
                if (end == std::string_view::npos) return std::max(deepest, depth + 1);
                std::string endName;
                for (std::size_t c = end + 2; c < html.size() && endName.size() < name.size(); ++c)
                    endName += lower(html[c]);
                if (endName == name) break;
                end += 2;
            }
            i = end;
            continue;
        }
        deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

HtmlPage::HtmlPage() : m(std::make_unique<State>()) {}
HtmlPage::~HtmlPage() {
    // The document is State's first member and would otherwise be destroyed last, after the font
    // list that delete_font searches.
    m->doc.reset();  // the document calls delete_font on the container while it goes
}

// Replaces the page and forgets everything fetched for the previous one; answers still under way
// for it are ignored unless this page asks for the same address. The word caches stay, since
// shaped words do not depend on the page's address or markup.
void HtmlPage::SetContent(std::string_view html, std::string url) {
    m->doc.reset();
    m->html.assign(html);
    m->url = std::move(url);
    m->baseUrl = m->url;
    m->title.clear();
    m->images.clear();
    m->stylesheets.clear();
    m->requested.clear();
    m->stylesheetRequests.clear();
    m->newRequests.clear();
    // The page's language (<html lang>) picks faces for text without a telling script.
    m->language = "en";
    // The lang attribute can be read only from the parsed tree, so parsing starts with the default
    // language and the page's own one is set afterwards.
    m->Build();
    if (m->doc && m->doc->root()) {
        if (const auto htmlEl = m->doc->root()->select_one("html")) {
            if (const char* lang = htmlEl->get_attr("lang"); lang && *lang)
                m->language = FontLibrary::NormalizeLanguage(lang);
        }
    }
}

bool HtmlPage::empty() const {
    return !m->doc;
}
const std::string& HtmlPage::url() const {
    return m->url;
}
const std::string& HtmlPage::title() const {
    return m->title;
}

void HtmlPage::Layout(int cssWidth, int cssHeight, float scale) {
    if (!m->doc) return;
    // Keeps the later divisions by the scale finite.
    scale = std::max(scale, 0.01f);
    // Must come before the early return below: Build sets relayout, so a page parsed again is laid
    // out even when its size is unchanged.
    if (m->rebuild) m->Build();
    if (!m->relayout && cssWidth == m->cssWidth && cssHeight == m->cssHeight && scale == m->scale)
        return;
    m->cssWidth = std::max(1, cssWidth);
    m->cssHeight = std::max(1, cssHeight);
    m->scale = scale;
    // Media queries are evaluated again before rendering. They read the size and scale through
    // get_media_features, so those fields have to be stored first.
    m->doc->media_changed();
    m->doc->render(m->cssWidth);
    // Needs the positions render has just written, and runs once for each render.
    m->MirrorRightToLeft(m->doc->root(), false);
    m->relayout = false;
}

void HtmlPage::Invalidate() {
    m->relayout = true;
}

// The size from the last render, in CSS pixels, or 0 before there is a document.
int HtmlPage::contentWidth() const {
    return m->doc ? m->doc->width() : 0;
}
int HtmlPage::contentHeight() const {
    return m->doc ? m->doc->height() : 0;
}

void HtmlPage::Draw(const Rect& view, float scrollY, Vec2 screenSize, bool transparent,
                    UIBatchList& out) {
    // Glyphs are packed while drawing. If that grows or clears the atlas, the texture coordinates
    // of the glyphs drawn before are stale: draw once more with every glyph already in place.
    const GlyphAtlas& atlas = Glyphs().atlas;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint32_t generation = atlas.Generation();
        const int atlasWidth = atlas.Width(), atlasHeight = atlas.Height();
        // Each attempt rebuilds the list from nothing, so quads with outdated texture coordinates
        // do not survive into the second one.
        out.Clear();
        out.screenSize = screenSize;
        // Becomes transform 0, the one PushQuad gives its batches. It maps screen pixels with a
        // bottom-left origin to clip space.
        out.transforms.push_back(glm::ortho(0.0f, screenSize.x, 0.0f, screenSize.y, -1.0f, 1.0f));
        DrawTarget t;
        t.out = &out;
        t.view = view;
        t.screenHeight = screenSize.y;
        t.viewTop = screenSize.y - view.yMax();
        t.scale = m->scale;
        t.clips.push_back(view);
        // Pages expect a white canvas. Dividing by the scale cancels the multiplication in
        // ToScreen, so the fill covers the view exactly.
        if (!transparent)
            FillCss(t, 0, 0, view.width / t.scale, view.height / t.scale, {255, 255, 255});
        if (m->doc) {
            // Painting callbacks do nothing without a target. It points at a local variable and so
            // is cleared as soon as drawing ends.
            m->target = &t;
            const litehtml::position clip(0, 0, m->cssWidth, m->cssHeight);
            // Scrolling moves the document up by whole CSS pixels: a scrollY of 120.4 draws it at
            // -120. The clip lets litehtml skip elements outside the view.
            m->doc->draw(0, 0, -static_cast<int>(std::lround(scrollY)), &clip);
            m->target = nullptr;
        }
        m->lastGlyphs = t.glyphs;
        if (atlas.Generation() == generation && atlas.Width() == atlasWidth &&
            atlas.Height() == atlasHeight)
            break;
    }
    // Comes after the last attempt, when the glyphs are in place. Batches hold the address of this
    // texture object, so quads already emitted see the updated size and pixels.
    Glyphs().Publish();
}

// Plays a full click at one point and returns the resolved link, or an empty string where there is
// none. The move comes first because litehtml presses whatever element is under the pointer, and
// leaving at the end removes the hover state.
std::string HtmlPage::Tap(int x, int y) {
    if (!m->doc) return {};
    m->clicked.clear();
    litehtml::position::vector redraw;
    m->doc->on_mouse_over(x, y, x, y, redraw);
    m->doc->on_lbutton_down(x, y, x, y, redraw);
    m->doc->on_lbutton_up(x, y, x, y, redraw);
    m->doc->on_mouse_leave(redraw);
    return m->clicked;
}

// Looks for a matching id first and then for a named anchor, and gives the top from the last
// layout or -1. Values are compared directly instead of being put into a selector, so names with
// dots or other selector characters work.
int HtmlPage::AnchorTop(std::string_view id) {
    if (!m->doc || !m->doc->root() || id.empty()) return -1;
    for (const auto& el : m->doc->root()->select_all("[id]")) {
        if (const char* value = el->get_attr("id"); value && id == value)
            return el->get_placement().y;
    }
    for (const auto& el : m->doc->root()->select_all("a[name]")) {
        if (const char* value = el->get_attr("name"); value && id == value)
            return el->get_placement().y;
    }
    return -1;
}

std::vector<std::string> HtmlPage::TakeRequests() {
    std::vector<std::string> out;
    // Swapping hands over the pending addresses and empties the list. They remain in requested, so
    // each is given out once per page.
    out.swap(m->newRequests);
    return out;
}

bool HtmlPage::IsStylesheetRequest(const std::string& url) const {
    return m->stylesheetRequests.count(url) > 0;
}

void HtmlPage::ProvideStylesheet(const std::string& url, bool ok, std::string css) {
    // Drops answers to addresses this page has not asked for, such as late ones for the page
    // before it.
    if (!m->requested.count(url)) return;
    m->stylesheets[url] = ok ? std::move(css) : std::string();
    // Styles are applied while parsing, so a new sheet needs another Build, which the next Layout
    // runs. A failed one changes nothing and saves that work.
    if (ok) m->rebuild = true;
}

void HtmlPage::ProvideImage(const std::string& url, int width, int height,
                            std::vector<uint8_t> rgba) {
    if (!m->requested.count(url)) return;
    auto image = std::make_unique<PageImage>();
    // Needs four bytes per pixel, so 2 by 2 takes exactly 16. The sides are widened before
    // multiplying so that large sizes do not overflow int.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4u) {
        image->failed = true;
    } else {
        image->pixels = std::move(rgba);
        image->texture.id = UITexture::NextId();
        image->texture.width = width;
        image->texture.height = height;
        image->texture.format = UITextureFormat::Rgba8;
        // Taken after the move, when the vector is in its final place. Batches from Draw point at
        // this texture, so a batch list must not be used once the image has been replaced or the
        // content changed.
        image->texture.pixels = image->pixels.data();
        m->relayout = true;
    }
    m->images[url] = std::move(image);
}

// Counts glyph quads handed to PushQuad in the final attempt of the last Draw, including those it
// then clipped away.
std::size_t HtmlPage::drawnGlyphs() const {
    return m->lastGlyphs;
}

}  // namespace engine
