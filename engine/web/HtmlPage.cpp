#include "engine/web/HtmlPage.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <litehtml.h>
#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
#include <litehtml/el_before_after.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_link.h>
#include <litehtml/el_para.h>
#include <litehtml/el_script.h>
#include <litehtml/el_style.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_text.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>
#include <litehtml/url.h>

#include "engine/ui/Rect.h"
#include "engine/ui/UIBatch.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextShaper.h"
#include "engine/web/HtmlReader.h"
#include "engine/web/ImageScaling.h"
#include "engine/web/PageDrawing.h"
#include "engine/web/PageSlices.h"
#include "engine/web/UserAgentStyle.h"
#include "engine/web/WebText.h"

namespace engine {
namespace {

// Faces and shaping for laying pages out, apart from the game's own (which belong to the main
// thread). Shared by every page on any thread, one call at a time: PageLock.
struct LayoutText {
    FontLibrary fonts;
    TextShaper shaper{fonts, 64};
};

LayoutText& PageText() {
    static LayoutText text;
    return text;
}

std::recursive_mutex& PageMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

using PageLock = std::lock_guard<std::recursive_mutex>;

// Thrown from inside litehtml when a page's budget has run out; litehtml's state is dropped.
struct OverBudget {};

// The processor time a page may still use on its thread. Layout checks it from the elements'
// render calls and gives up by throwing (litehtml's state is dropped with the document); building
// only measures it, since litehtml's parser keeps the parse tree on its stack until it returns.
struct Budget {
    std::chrono::nanoseconds deadline = std::chrono::nanoseconds::max();
    bool armed = false;  ///< Check may throw
    unsigned calls = 0;
    void Start(std::chrono::nanoseconds budget) {
        deadline = ThreadCpuTime() + budget;
        calls = 0;
    }
    bool Passed() const { return ThreadCpuTime() > deadline; }
    void Check() {
        if (armed && (++calls & 63u) == 0 && Passed()) throw OverBudget{};
    }
    void Extend(std::chrono::nanoseconds spent) {
        if (deadline != std::chrono::nanoseconds::max()) deadline += spent;
    }
};

// An element of litehtml's own kind whose layout checks the budget: layout recurses through
// render(), so a runaway layout passes here often.
template <class Base>
class Timed final : public Base {
public:
    Timed(const std::shared_ptr<litehtml::document>& doc, Budget& budget)
        : Base(doc), m_budget(budget) {}
    int render(int x, int y, int maxWidth, bool secondPass) override {
        m_budget.Check();
        return Base::render(x, y, maxWidth, secondPass);
    }

private:
    Budget& m_budget;
};

// The element litehtml would make for `tag`, made timed.
std::shared_ptr<litehtml::element> MakeTimed(std::string_view tag,
                                             const std::shared_ptr<litehtml::document>& doc,
                                             Budget& budget) {
    using namespace litehtml;
    if (tag == "br") return std::make_shared<Timed<el_break>>(doc, budget);
    if (tag == "p") return std::make_shared<Timed<el_para>>(doc, budget);
    if (tag == "img") return std::make_shared<Timed<el_image>>(doc, budget);
    if (tag == "table") return std::make_shared<Timed<el_table>>(doc, budget);
    if (tag == "td" || tag == "th") return std::make_shared<Timed<el_td>>(doc, budget);
    if (tag == "link") return std::make_shared<Timed<el_link>>(doc, budget);
    if (tag == "title") return std::make_shared<Timed<el_title>>(doc, budget);
    if (tag == "a") return std::make_shared<Timed<el_anchor>>(doc, budget);
    if (tag == "tr") return std::make_shared<Timed<el_tr>>(doc, budget);
    if (tag == "style") return std::make_shared<Timed<el_style>>(doc, budget);
    if (tag == "base") return std::make_shared<Timed<el_base>>(doc, budget);
    if (tag == "body") return std::make_shared<Timed<el_body>>(doc, budget);
    if (tag == "div") return std::make_shared<Timed<el_div>>(doc, budget);
    if (tag == "script") return std::make_shared<Timed<el_script>>(doc, budget);
    if (tag == "font") return std::make_shared<Timed<el_font>>(doc, budget);
    return std::make_shared<Timed<html_tag>>(doc, budget);
}

// Tables nested by display (a stylesheet can make any element a table), anonymous ones included.
int TableNesting(const litehtml::element::ptr& el) {
    if (!el) return 0;
    int deepest = 0;
    for (std::size_t i = 0; i < el->get_children_count(); ++i)
        deepest = std::max(deepest, TableNesting(el->get_child(static_cast<int>(i))));
    const litehtml::style_display d = el->get_display();
    return deepest + (d == litehtml::display_table || d == litehtml::display_inline_table);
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

// An image as the page keeps it: its CSS size for layout, and pixels (possibly fewer) to draw.
struct PageImage {
    int width = 0, height = 0;  ///< intrinsic, CSS pixels
    std::shared_ptr<PageTexture> pixels;  ///< null: failed, or dropped for the memory cap
    int texture = -1;           ///< its index in the drawing under construction
    float drawnWidth = 0.0f, drawnHeight = 0.0f;  ///< the largest it was drawn at, screen pixels
};

// What the drawing pass writes into: the whole page, page pixels (y down).
struct DrawTarget {
    PageDrawing* drawing = nullptr;
    float scale = 1.0f;
    std::vector<uint32_t> clips;  ///< litehtml's clip stack, indices into drawing->clips
    std::size_t glyphs = 0;
    uint32_t atlasGeneration = 0;  ///< when the first word was packed
    /// The drawing's words by their shaped layout, which is kept alive meanwhile (so that its
    /// address is not reused), and the layout glyph each drawing glyph was made from.
    std::unordered_map<const TextLayout*, uint32_t> wordIndex;
    std::vector<std::shared_ptr<const TextLayout>> wordLayouts;
    std::vector<uint32_t> glyphSources;
};

Rect PagePixels(const DrawTarget& t, float x, float y, float w, float h) {
    return {x * t.scale, y * t.scale, w * t.scale, h * t.scale};
}

void PushQuad(DrawTarget& t, int32_t texture, const Rect& r, Vec2 uv0, Vec2 uv1,
              const litehtml::web_color& color) {
    const uint32_t clip = t.clips.back();
    if (color.alpha == 0 || r.empty()) return;
    if (clip != 0 && !r.Overlaps(t.drawing->clips[clip])) return;
    PageDrawing::Item item;
    item.box = r;
    item.uv0 = uv0;
    item.uv1 = uv1;
    item.color[0] = color.red;
    item.color[1] = color.green;
    item.color[2] = color.blue;
    item.color[3] = color.alpha;
    item.texture = texture;
    item.clip = clip;
    t.drawing->items.push_back(item);
}

void FillCss(DrawTarget& t, float x, float y, float w, float h, const litehtml::web_color& color) {
    PushQuad(t, -1, PagePixels(t, x, y, w, h), kSolidUv, kSolidUv, color);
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

// Link areas and anchors of a laid-out document, for taps and jumps without the layout; `dy` CSS
// pixels down the page. Only what starts in the rows [top, bottom) of the page is taken: a piece
// of a page also lays out what the pieces beside it draw.
void CollectLinks(const litehtml::element::ptr& root, const std::string& baseUrl, int dy, int top,
                  int bottom, PageDrawing& drawing) {
    struct Open {
        litehtml::element::ptr el;
        const std::string* link;  ///< the enclosing link's address; null outside links
    };
    std::vector<Open> stack{{root, nullptr}};
    std::vector<std::unique_ptr<std::string>> owned;
    while (!stack.empty()) {
        Open open = std::move(stack.back());
        stack.pop_back();
        const litehtml::element::ptr& el = open.el;
        if (!el) continue;
        litehtml::position box = el->get_placement();
        box.y += dy;
        const bool here = box.y >= top && box.y < bottom;
        if (const char* id = el->get_attr("id"); here && id && *id)
            drawing.anchors.emplace(id, box.y);
        const char* tag = el->get_tagName();
        const bool anchor = tag && std::string_view(tag) == "a";
        if (anchor) {
            if (const char* name = el->get_attr("name"); here && name && *name)
                drawing.anchors.emplace(name, box.y);
            if (const char* href = el->get_attr("href"); href && *href) {
                owned.push_back(std::make_unique<std::string>(Resolve(baseUrl, href)));
                open.link = owned.back().get();
            }
        }
        if (here && open.link && box.width > 0 && box.height > 0)
            drawing.links.push_back({Rect{float(box.x), float(box.y), float(box.width),
                                          float(box.height)},
                                     *open.link});
        for (std::size_t i = el->get_children_count(); i-- > 0;)
            stack.push_back({el->get_child(static_cast<int>(i)), open.link});
    }
}

// Element children as the markup has them: no text, no ::before or ::after.
std::vector<litehtml::element::ptr> ElementChildren(const litehtml::element::ptr& el) {
    std::vector<litehtml::element::ptr> out;
    for (std::size_t i = 0; i < el->get_children_count(); ++i) {
        litehtml::element::ptr child = el->get_child(static_cast<int>(i));
        if (std::dynamic_pointer_cast<litehtml::html_tag>(child) &&
            !std::dynamic_pointer_cast<litehtml::el_before_after_base>(child))
            out.push_back(std::move(child));
    }
    return out;
}

// The element reached from `from` through the element children at `path` (negative: from the
// end, -1 being the last).
litehtml::element::ptr Descend(litehtml::element::ptr from, const std::vector<int>& path) {
    for (const int at : path) {
        if (!from) break;
        const std::vector<litehtml::element::ptr> children = ElementChildren(from);
        const auto n = static_cast<int>(children.size());
        const int i = at < 0 ? n + at : at;
        from = i >= 0 && i < n ? children[std::size_t(i)] : nullptr;
    }
    return from;
}

bool IsBlockBox(const litehtml::element::ptr& el) {
    const litehtml::style_display d = el->get_display();
    return (d == litehtml::display_block || d == litehtml::display_list_item ||
            d == litehtml::display_table) &&
           el->get_float() == litehtml::float_none &&
           el->get_element_position() != litehtml::element_position_absolute &&
           el->get_element_position() != litehtml::element_position_fixed;
}

// Whether nothing of a piece laid out `dy` CSS pixels down the page reaches across its cut at
// row `bottom`, which runs along the top of its last block `last` (the next piece lays that block
// out again). Floats move the lines beside them, so each must end above the cut unless it is in
// `last`; boxes placed out of the flow are placed by what a piece may not hold.
bool NothingReachesAcross(const litehtml::element::ptr& root, const litehtml::element* last, int dy,
                          int bottom) {
    std::vector<std::pair<litehtml::element::ptr, bool>> stack{{root, false}};  // inside `last`
    while (!stack.empty()) {
        const auto [el, inLast] = std::move(stack.back());
        stack.pop_back();
        if (!el) continue;
        const litehtml::element_position p = el->get_element_position();
        if (p == litehtml::element_position_absolute || p == litehtml::element_position_fixed)
            return false;
        if (el->get_float() != litehtml::float_none && !inLast &&
            el->get_placement().bottom() + el->content_margins_bottom() + dy > bottom)
            return false;
        for (std::size_t i = 0; i < el->get_children_count(); ++i)
            stack.emplace_back(el->get_child(static_cast<int>(i)), inLast || el.get() == last);
    }
    return true;
}

}  // namespace

struct HtmlPage::State final : public litehtml::document_container {
    std::shared_ptr<litehtml::document> doc;
    std::string html;
    std::string url;      ///< the document's address
    std::string baseUrl;  ///< what relative addresses resolve against
    std::string title;
    std::string language = "en";
    std::vector<std::unique_ptr<WebFont>> fonts;
    std::map<std::pair<int, bool>, WordCache> wordCaches;  ///< by CSS size and boldness
    std::unordered_map<std::string, PageImage> images;
    std::unordered_map<std::string, std::string> stylesheets;  ///< arrived (empty: failed)
    std::size_t stylesheetBytes = 0;
    std::size_t imageBytes = 0;
    std::unordered_set<std::string> requested;
    std::unordered_set<std::string> stylesheetRequests;
    std::vector<std::string> newRequests;
    std::string refusal;
    bool rebuild = false;  ///< a stylesheet arrived: parse again
    bool relayout = true;  ///< an image arrived or the content changed
    int cssWidth = 0, cssHeight = 0;
    float scale = 1.0f;
    Budget budget;
    GlyphAtlas atlas{PageText().fonts};
    std::shared_ptr<const PageDrawing> drawing;  ///< of the last layout; null: not drawn yet
    DrawTarget* target = nullptr;  ///< set while drawing
    std::size_t lastGlyphs = 0;
    /// A big page is laid out in pieces (PageSlices); it then keeps no document, and a layout
    /// builds, lays out and draws one piece after another.
    PageSlices slices;
    std::size_t sliceBytes = kSliceBytes;
    bool sliced = false;
    bool unread = false;  ///< cut, and no piece built yet
    int pageWidth = 0, pageHeight = 0;  ///< of a page laid out in pieces

    std::chrono::nanoseconds BudgetFor(int baseMs) const {
        const std::size_t bytes = html.size() + stylesheetBytes;
        return std::chrono::milliseconds(
            baseMs + static_cast<long long>(bytes) * kBudgetPerMegabyteMs / (1 << 20));
    }

    void Refuse(std::string reason) {
        refusal = std::move(reason);
        doc.reset();
        fonts.clear();
        drawing.reset();
        sliced = false;
        unread = false;
        slices = {};
    }

    bool Empty() const { return !doc && !sliced; }

    // Whether the page's stylesheets let it be cut, and how many siblings' stand-ins its pieces
    // keep (PageSlices).
    bool StylesAllowPieces() {
        std::vector<std::string_view> sheets;
        for (const auto& [address, css] : stylesheets) sheets.push_back(css);
        const std::string_view head(html.data(), slices.bodyBegin);
        for (std::size_t at = head.find("<style"); at != std::string_view::npos;
             at = head.find("<style", at + 1)) {
            const std::size_t open = head.find('>', at), close = head.find("</style>", at);
            if (open == std::string_view::npos || close == std::string_view::npos) return false;
            if (open < close) sheets.push_back(head.substr(open + 1, close - open - 1));
        }
        SiblingReach reach;
        for (const std::string_view css : sheets) reach.Add(ReachOfSelectors(css));
        slices.siblingsBefore = reach.before;
        slices.siblingsAfter = reach.after;
        return !reach.unbounded;
    }

    // The page's language (<html lang>) picks faces for text without a telling script.
    void PickLanguage(litehtml::document& document) {
        language = "en";
        if (!document.root()) return;
        if (const auto htmlEl = document.root()->select_one("html")) {
            if (const char* lang = htmlEl->get_attr("lang"); lang && *lang)
                language = FontLibrary::NormalizeLanguage(lang);
        }
    }

    // The markup is HtmlReader's clean copy, so the parse below is cheap and no deeper than the
    // reader measured; stylesheets may still have made tables of anything.
    void Build() {
        fonts.clear();
        rebuild = false;
        relayout = true;
        drawing.reset();
        doc.reset();
        if (!refusal.empty()) return;
        if (sliced && StylesAllowPieces()) {
            unread = true;  // read by the first layout, or when something asks first
            return;
        }
        sliced = false;
        unread = false;
        slices = {};
        if (html.size() > kMaxWholeBytes) {
            Refuse("larger than " + std::to_string(kMaxWholeBytes >> 20) +
                   " MB to lay out in one piece");
            return;
        }
        budget.Start(BudgetFor(kReadBudgetMs));
        doc = litehtml::document::createFromUTF8(html.c_str(), this, &SharedContext());
        if (budget.Passed()) {
            Refuse("took longer than its budget to read");
            return;
        }
        if (doc && TableNesting(doc->root()) > kMaxTableNesting)
            Refuse("tables nested deeper than " + std::to_string(kMaxTableNesting));
        if (doc) PickLanguage(*doc);
    }

    // What building the whole page tells, asked before the first layout: builds every piece
    // once, and drops it.
    void ReadPieces() {
        if (!sliced || !unread) return;
        std::chrono::nanoseconds left = BudgetFor(kReadBudgetMs);
        for (std::size_t k = 0; k < slices.slices.size() && sliced; ++k)
            Accept(BuildPiece(k, left), k, left);
        unread = false;
    }

    // What reading piece `k` tells (whether the page reads within its budget, how deep its tables
    // go, its language; building asks for its subresources): false when the page is refused.
    bool Accept(const std::shared_ptr<litehtml::document>& piece, std::size_t k,
                std::chrono::nanoseconds left) {
        if (left.count() < 0) {
            Refuse("took longer than its budget to read");
            return false;
        }
        if (!piece || !piece->root()) return true;
        if (TableNesting(piece->root()) > kMaxTableNesting) {
            Refuse("tables nested deeper than " + std::to_string(kMaxTableNesting));
            return false;
        }
        if (k == 0) PickLanguage(*piece);
        return true;
    }

    // Piece `k` as litehtml builds it, under `left` of the reading budget (and what it leaves).
    std::shared_ptr<litehtml::document> BuildPiece(std::size_t k, std::chrono::nanoseconds& left) {
        const std::string markup = slices.Markup(html, k);
        budget.Start(left);
        auto piece = litehtml::document::createFromUTF8(markup.c_str(), this, &SharedContext());
        left = budget.deadline - ThreadCpuTime();
        return piece;
    }

    // Lays `document` out under what is left of the layout budget; false when it ran out.
    bool LayOutDocument(litehtml::document& document, std::chrono::nanoseconds allowed) {
        budget.Start(allowed);
        budget.armed = true;
        try {
            document.media_changed();
            document.render(cssWidth);
        } catch (const OverBudget&) {
            budget.armed = false;
            return false;
        }
        budget.armed = false;
        MirrorRightToLeft(document.root(), false);
        return true;
    }

    // A drawing of the page, filled by DrawDocument and completed by FinishDrawing.
    std::shared_ptr<PageDrawing> StartDrawing(DrawTarget& t) {
        auto d = std::make_shared<PageDrawing>();
        d->clips.push_back({});
        d->textures.push_back(nullptr);  // the glyphs', filled in by FinishDrawing
        for (auto& [address, image] : images) image.texture = -1;
        t.drawing = d.get();
        t.scale = scale;
        t.clips.assign(1, 0);
        return d;
    }

    // Draws `document` `dy` CSS pixels down the page, cut to the rows [top, bottom) of the page
    // (INT_MIN, INT_MAX: unbounded).
    void DrawDocument(DrawTarget& t, litehtml::document& document, int dy, int top, int bottom) {
        // Whole screen pixels, so that neighbouring pieces meet without a gap or an overlap; and
        // no edge so far out that float arithmetic would move the other one (nothing beyond the
        // document shows anyway).
        constexpr float kBeyond = float(1 << 16);
        const bool cut = top != INT_MIN || bottom != INT_MAX;
        const float y0 = top != INT_MIN ? std::round(float(top) * t.scale) : -kBeyond;
        const float y1 =
            bottom != INT_MAX
                ? std::round(float(bottom) * t.scale)
                : std::round(float(std::max(dy + document.height(), cssHeight)) * t.scale) + kBeyond;
        if (cut) PushClip(t, {0.0f, y0, 0.0f, y1 - y0}, false, true);
        target = &t;
        const litehtml::position clip(0, dy, std::max(cssWidth, document.width()),
                                      std::max(cssHeight, document.height()));
        document.draw(0, 0, dy, &clip);
        target = nullptr;
        if (cut) t.clips.pop_back();
    }

    void FinishDrawing(DrawTarget& t, PageDrawing& d, int width, int height) {
        // Atlas rectangles hold while it grows; if it was cleared meanwhile, pack every word's
        // glyphs again.
        if (!t.wordLayouts.empty() && atlas.Generation() != t.atlasGeneration) {
            for (std::size_t w = 0; w < d.words.size(); ++w) {
                const TextLayout& layout = *t.wordLayouts[w];
                for (uint32_t g = d.words[w].first; g < d.words[w].first + d.words[w].count; ++g) {
                    const ShapedGlyph& source = layout.glyphs[t.glyphSources[g]];
                    const AtlasGlyph a = atlas.Get(source.face, source.glyph, layout.pixelSize);
                    d.glyphs[g].atlasX = a.rect.x;
                    d.glyphs[g].atlasY = a.rect.y;
                }
            }
        }
        lastGlyphs = t.glyphs;
        auto glyphs = std::make_shared<PageTexture>();
        glyphs->pixels = atlas.Pixels();
        glyphs->texture.id = UITexture::NextId();
        glyphs->texture.format = UITextureFormat::Alpha8;
        glyphs->texture.width = atlas.Width();
        glyphs->texture.height = atlas.Height();
        glyphs->texture.pixels = glyphs->pixels.data();
        d.textures[0] = std::move(glyphs);
        FitImagesToDrawnSize();
        d.url = url;
        d.title = title;
        d.scale = scale;
        d.cssWidth = width;
        d.cssHeight = height;
        d.Index();
    }

    // Images were decoded at most at the view's size; once drawn, each keeps only the pixels its
    // largest drawn box needs. The drawing just made still holds the larger ones; the next uses these.
    void FitImagesToDrawnSize() {
        for (auto& [address, image] : images) {
            if (!image.pixels || image.drawnWidth <= 0.0f) continue;
            const UITexture& t = image.pixels->texture;
            const int w = std::max(1, static_cast<int>(std::ceil(image.drawnWidth)));
            const int h = std::max(1, static_cast<int>(std::ceil(image.drawnHeight)));
            if (w >= t.width || h >= t.height) continue;
            auto smaller = std::make_shared<PageTexture>();
            smaller->pixels = DownscaleRgba(t.pixels, t.width, t.height, w, h);
            smaller->texture.id = UITexture::NextId();
            smaller->texture.width = w;
            smaller->texture.height = h;
            smaller->texture.format = UITextureFormat::Rgba8;
            smaller->texture.pixels = smaller->pixels.data();
            imageBytes -= image.pixels->pixels.size();
            imageBytes += smaller->pixels.size();
            image.pixels = std::move(smaller);
        }
    }

    // Lays the page out in pieces and draws them one under another (PageSlices). False when a
    // piece did not lay out as it would in the whole page: the caller then lays it out whole.
    bool LayOutPieces() {
        // The budgets count the whole page: each piece gets what the ones before left. A page
        // read already is not measured again.
        const bool reading = unread;
        std::chrono::nanoseconds readingLeft =
            reading ? BudgetFor(kReadBudgetMs) : std::chrono::nanoseconds::max() / 2;
        std::chrono::nanoseconds layoutLeft = BudgetFor(kBudgetMs);
        DrawTarget t;
        std::shared_ptr<PageDrawing> d = StartDrawing(t);
        struct Placed {
            int y = 0, height = 0;  ///< CSS pixels, y down the page
        } previousLast;
        int top = INT_MIN;  // the rows of the page this piece draws, CSS pixels
        int width = 0, height = 0;
        for (std::size_t k = 0; k < slices.slices.size(); ++k) {
            const PageSlice& slice = slices.slices[k];
            const std::shared_ptr<litehtml::document> piece = BuildPiece(k, readingLeft);
            if (reading && !Accept(piece, k, readingLeft)) return true;
            if (!piece || !piece->root()) return false;
            if (!LayOutDocument(*piece, layoutLeft)) {
                Refuse("took longer than its budget to lay out");
                return true;
            }
            layoutLeft = budget.deadline - ThreadCpuTime();
            const litehtml::element::ptr body = piece->root()->select_one("body");
            if (!body) return false;
            auto find = [&](int block, bool atEnd) -> litehtml::element::ptr {
                const litehtml::element::ptr el =
                    Descend(body, slices.Path(block, atEnd));
                if (!el || slices.Tag(html, block) != el->get_tagName()) return nullptr;
                for (litehtml::element::ptr up = el; up && up != body; up = up->parent())
                    if (!IsBlockBox(up)) return nullptr;
                return el;
            };
            int dy = 0;
            litehtml::element::ptr overlap;
            if (slice.overlap >= 0) {
                overlap = find(slice.overlap, false);
                if (!overlap) return false;
                const litehtml::position at = overlap->get_placement();
                if (at.height != previousLast.height) return false;
                dy = previousLast.y - at.y;
            }
            int bottom = INT_MAX;
            litehtml::element::ptr last;
            if (slice.last >= 0) {
                last = find(slice.last, true);
                if (!last) return false;
                const litehtml::position at = last->get_placement();
                previousLast = {at.y + dy, at.height};
                bottom = previousLast.y;
            }
            if (!NothingReachesAcross(piece->root(), last.get(), dy, bottom)) return false;
            DrawDocument(t, *piece, dy, top, bottom);
            CollectLinks(piece->root(), baseUrl, dy, top, bottom, *d);
            width = std::max(width, piece->width());
            height = dy + piece->height();
            top = bottom;
        }
        unread = false;
        pageWidth = width;
        pageHeight = height;
        FinishDrawing(t, *d, width, height);
        drawing = std::move(d);
        return true;
    }

    void Ask(const std::string& address, bool stylesheet) {
        // Once the limit is reached further addresses are dropped silently, and the page shows
        // without them.
        if (requested.count(address) || requested.size() >= kMaxSubresources) return;
        requested.insert(address);
        if (stylesheet) stylesheetRequests.insert(address);
        newRequests.push_back(address);
    }

    std::shared_ptr<const TextLayout> Shaped(WebFont& font, const std::string& word) {
        WordCache& cache = *font.words;
        if (cache.scale != scale || cache.words.size() >= WordCache::kMaxWords) {
            cache.words.clear();
            cache.scale = scale;
        }
        auto it = cache.words.find(word);
        if (it != cache.words.end()) return it->second;
        TextStyle style;
        style.pixelSize = static_cast<float>(font.cssSize) * scale;
        style.language = ShapingLanguage(word, language);
        style.bold = font.bold;
        budget.Check();
        // Shaping is linear in the text and pays for the thread's font set-up once: the budget
        // is for litehtml's own work, so the time spent here moves the deadline on.
        const std::chrono::nanoseconds start = ThreadCpuTime();
        auto layout = PageText().shaper.Shape(word, style);
        budget.Extend(ThreadCpuTime() - start);
        return cache.words.emplace(word, std::move(layout)).first->second;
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
        auto font = std::make_unique<WebFont>();
        font->cssSize = std::clamp(size, 1, 512);
        font->bold = weight >= 600;
        font->decoration = decoration;
        font->words = &wordCaches[{font->cssSize, font->bold}];
        const std::shared_ptr<const TextLayout> shaped = Shaped(*font, "x");
        const TextLayout& probe = *shaped;
        const float s = scale > 0.0f ? scale : 1.0f;
        font->metrics.ascent = static_cast<int>(std::lround(probe.ascender / s));
        font->metrics.descent = static_cast<int>(std::lround(std::abs(probe.descender) / s));
        font->metrics.height = std::max(static_cast<int>(std::lround(probe.lineHeight / s)),
                                        font->metrics.ascent + font->metrics.descent);
        font->metrics.x_height = std::max(1, font->cssSize / 2);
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
        return static_cast<int>(std::ceil(Shaped(*font, text)->width / scale - 0.01f));
    }

    // The drawing's word for a shaped layout, its glyphs packed on first use. A glyph quad sits
    // at the pen position (the word's left end on its baseline) plus its offset.
    uint32_t WordFor(DrawTarget& t, const std::shared_ptr<const TextLayout>& layout) {
        PageDrawing& d = *t.drawing;
        const auto [it, fresh] =
            t.wordIndex.emplace(layout.get(), static_cast<uint32_t>(d.words.size()));
        if (!fresh) return it->second;
        if (t.wordLayouts.empty()) t.atlasGeneration = atlas.Generation();
        PageDrawing::Word word;
        word.first = static_cast<uint32_t>(d.glyphs.size());
        const float firstBaseline = layout->lines.empty() ? 0.0f : layout->lines[0].baseline;
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        for (std::size_t i = 0; i < layout->glyphs.size(); ++i) {
            const ShapedGlyph& g = layout->glyphs[i];
            const AtlasGlyph a = atlas.Get(g.face, g.glyph, layout->pixelSize);
            if (a.rect.Empty()) continue;
            PageDrawing::Glyph glyph;
            glyph.box = {g.x + g.offsetX + a.bearingX,
                         (g.y - firstBaseline) + g.offsetY - a.bearingY, float(a.rect.width),
                         float(a.rect.height)};
            glyph.atlasX = a.rect.x;
            glyph.atlasY = a.rect.y;
            if (word.count++ == 0) {
                x0 = glyph.box.x, y0 = glyph.box.y;
                x1 = glyph.box.xMax(), y1 = glyph.box.yMax();
            }
            x0 = std::min(x0, glyph.box.x), y0 = std::min(y0, glyph.box.y);
            x1 = std::max(x1, glyph.box.xMax()), y1 = std::max(y1, glyph.box.yMax());
            d.glyphs.push_back(glyph);
            t.glyphSources.push_back(static_cast<uint32_t>(i));
        }
        word.bounds = {x0, y0, x1 - x0, y1 - y0};
        d.words.push_back(word);
        t.wordLayouts.push_back(layout);
        return it->second;
    }

    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                   litehtml::web_color color, const litehtml::position& pos) override {
        auto* font = reinterpret_cast<WebFont*>(handle);
        if (!target || !font || !text) return;
        DrawTarget& t = *target;
        const float baselineCss = static_cast<float>(pos.bottom() - font->metrics.descent);
        const float baseline = std::round(baselineCss * t.scale);
        const float left = std::round(static_cast<float>(pos.x) * t.scale);
        // Cheap rejection before shaping: the line box is outside the clip.
        const Rect lineBox =
            PagePixels(t, float(pos.x), float(pos.y), float(pos.width), float(pos.height));
        if (t.clips.back() != 0 && !lineBox.Overlaps(t.drawing->clips[t.clips.back()]) &&
            pos.width > 0)
            return;
        const uint32_t wordIndex = WordFor(t, Shaped(*font, text));
        const PageDrawing::Word& word = t.drawing->words[wordIndex];
        if (word.count > 0 && color.alpha > 0) {
            PageDrawing::Item item;
            item.box = {left + word.bounds.x, baseline + word.bounds.y, word.bounds.width,
                        word.bounds.height};
            const uint32_t clip = t.clips.back();
            if (clip == 0 || item.box.Overlaps(t.drawing->clips[clip])) {
                item.pen = {left, baseline};
                item.word = wordIndex;
                item.texture = 0;
                item.clip = clip;
                item.color[0] = color.red;
                item.color[1] = color.green;
                item.color[2] = color.blue;
                item.color[3] = color.alpha;
                t.drawing->items.push_back(item);
                t.glyphs += word.count;
            }
        }
        const float thickness = std::max(1.0f, std::round(font->cssSize * t.scale / 16.0f));
        const float width = static_cast<float>(pos.width) * t.scale;
        auto line = [&](float topDown) {
            PushQuad(t, -1, {left, topDown, width, thickness}, kSolidUv, kSolidUv, color);
        };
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
                const Rect r = PagePixels(t, p.x, p.y, p.width, p.height);
                const float radius = std::min(r.width, r.height) * 0.5f;
                const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
                const float ring = std::max(1.0f, radius * 0.3f);
                for (float dy = -radius + 0.5f; dy < radius; dy += 1.0f) {
                    const float half = std::sqrt(std::max(0.0f, radius * radius - dy * dy));
                    const float row = cy + dy - 0.5f;
                    if (marker.marker_type == litehtml::list_style_type_disc) {
                        PushQuad(t, -1, {cx - half, row, 2 * half, 1.0f}, kSolidUv, kSolidUv,
                                 marker.color);
                        continue;
                    }
                    const float inner2 = (radius - ring) * (radius - ring) - dy * dy;
                    const float inner = inner2 > 0.0f ? std::sqrt(inner2) : 0.0f;
                    PushQuad(t, -1, {cx - half, row, half - inner, 1.0f}, kSolidUv, kSolidUv,
                             marker.color);
                    PushQuad(t, -1, {cx + inner, row, half - inner, 1.0f}, kSolidUv, kSolidUv,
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
        sz.width = sz.height = 0;
        if (!src || !*src) return;
        auto it = images.find(Resolve(base && *base ? std::string(base) : baseUrl, src));
        if (it == images.end()) return;
        sz.width = it->second.width;
        sz.height = it->second.height;
    }

    void DrawImage(DrawTarget& t, const std::string& address, const litehtml::position& at,
                   const litehtml::position& clipBox) {
        auto it = images.find(address);
        if (it == images.end() || at.width <= 0 || at.height <= 0) return;
        PageImage& image = it->second;
        const Rect r = PagePixels(t, at.x, at.y, at.width, at.height);
        image.drawnWidth = std::max(image.drawnWidth, r.width);
        image.drawnHeight = std::max(image.drawnHeight, r.height);
        if (!image.pixels) return;  // an empty box
        if (image.texture < 0) {
            image.texture = static_cast<int>(t.drawing->textures.size());
            t.drawing->textures.push_back(image.pixels);
        }
        PushClip(t, PagePixels(t, clipBox.x, clipBox.y, clipBox.width, clipBox.height), true, true);
        PushQuad(t, image.texture, r, {0, 0}, {1, 1}, litehtml::web_color(255, 255, 255, 255));
        t.clips.pop_back();
    }

    // A clip inside the current one; `validX`/`validY` false leave that axis as it was.
    static void PushClip(DrawTarget& t, const Rect& r, bool validX, bool validY) {
        const uint32_t current = t.clips.back();
        Rect clip = current == 0 ? Rect{-1e9f, -1e9f, 2e9f, 2e9f} : t.drawing->clips[current];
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
        if (current != 0 && clip == t.drawing->clips[current]) {
            t.clips.push_back(current);
            return;
        }
        t.clips.push_back(static_cast<uint32_t>(t.drawing->clips.size()));
        t.drawing->clips.push_back(clip);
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
        if (base && *base) baseUrl = Resolve(url, base);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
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
        PushClip(*target, PagePixels(*target, pos.x, pos.y, pos.width, pos.height), validX,
                 validY);
    }
    void del_clip() override {
        if (target && target->clips.size() > 1) target->clips.pop_back();
    }

    void get_client_rect(litehtml::position& client) const override {
        client = litehtml::position(0, 0, cssWidth, cssHeight);
    }

    std::shared_ptr<litehtml::element> create_element(
        const litehtml::tchar_t* tag, const litehtml::string_map&,
        const std::shared_ptr<litehtml::document>& document) override {
        return MakeTimed(tag ? tag : "", document, budget);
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

HtmlPage::HtmlPage() {
    const PageLock lock(PageMutex());
    m = std::make_unique<State>();
}
HtmlPage::~HtmlPage() {
    const PageLock lock(PageMutex());
    m->doc.reset();  // the document calls delete_font on the container while it goes
    m.reset();
}

void HtmlPage::SetContent(std::string_view html, std::string url) {
    const PageLock lock(PageMutex());
    m->doc.reset();
    m->drawing.reset();
    m->refusal.clear();
    m->url = std::move(url);
    m->baseUrl = m->url;
    m->title.clear();
    m->images.clear();
    m->imageBytes = 0;
    m->stylesheets.clear();
    m->stylesheetBytes = 0;
    m->requested.clear();
    m->stylesheetRequests.clear();
    m->newRequests.clear();
    m->atlas.Clear();
    m->slices = {};
    m->sliced = false;
    m->unread = false;
    m->html.assign(html);
    HtmlLimits limits;
    limits.maxNesting = kMaxNesting;
    limits.maxTableNesting = kMaxTableNesting;
    HtmlReading reading = ReadHtml(html, limits, m->BudgetFor(kReadBudgetMs));
    m->html = std::move(reading.markup);
    if (!reading.ok()) {
        m->Refuse(std::move(reading.refusal));
        return;
    }
    m->slices.Take(reading);
    m->sliced = m->html.size() > m->sliceBytes && m->slices.Plan(m->sliceBytes);
    if (!m->sliced) m->slices = {};
    m->Build();
}

void HtmlPage::SetSliceBytes(std::size_t bytes) {
    m->sliceBytes = std::max<std::size_t>(bytes, 1);
}

// A page cut into pieces is read by its first layout; asked before, it is read now.
bool HtmlPage::empty() const {
    ReadIfAsked();
    return m->Empty();
}
const std::string& HtmlPage::refusal() const {
    ReadIfAsked();
    return m->refusal;
}
const std::string& HtmlPage::url() const {
    return m->url;
}
const std::string& HtmlPage::title() const {
    ReadIfAsked();
    return m->title;
}

void HtmlPage::ReadIfAsked() const {
    const PageLock lock(PageMutex());
    m->ReadPieces();
}

void HtmlPage::Layout(int cssWidth, int cssHeight, float scale) {
    const PageLock lock(PageMutex());
    if (m->Empty() && !m->rebuild) return;
    scale = std::max(scale, 0.01f);
    if (m->rebuild) m->Build();
    if (m->Empty()) return;
    if (!m->relayout && cssWidth == m->cssWidth && cssHeight == m->cssHeight && scale == m->scale)
        return;
    m->cssWidth = std::max(1, cssWidth);
    m->cssHeight = std::max(1, cssHeight);
    m->scale = scale;
    m->drawing.reset();
    if (m->sliced) {
        if (m->LayOutPieces()) {
            m->relayout = false;
            return;
        }
        // A piece would not lay out as the whole page does (a float or a box out of the flow
        // reaching across a cut): the page is laid out whole after all.
        m->sliced = false;
        m->slices = {};
        m->drawing.reset();
        m->Build();
        if (!m->doc) return;
    }
    if (!m->LayOutDocument(*m->doc, m->BudgetFor(kBudgetMs))) {
        m->Refuse("took longer than its budget to lay out");
        return;
    }
    m->relayout = false;
}

void HtmlPage::Invalidate() {
    m->relayout = true;
}

int HtmlPage::contentWidth() const {
    if (m->sliced) return m->pageWidth;
    return m->doc ? m->doc->width() : 0;
}
int HtmlPage::contentHeight() const {
    if (m->sliced) return m->pageHeight;
    return m->doc ? m->doc->height() : 0;
}

bool HtmlPage::laidOutInPieces() const {
    return m->sliced;
}

std::shared_ptr<const PageDrawing> HtmlPage::Drawing() {
    const PageLock lock(PageMutex());
    if (m->drawing || !m->doc) return m->drawing;
    DrawTarget t;
    std::shared_ptr<PageDrawing> drawing = m->StartDrawing(t);
    m->DrawDocument(t, *m->doc, 0, INT_MIN, INT_MAX);
    CollectLinks(m->doc->root(), m->baseUrl, 0, INT_MIN, INT_MAX, *drawing);
    m->FinishDrawing(t, *drawing, m->doc->width(), m->doc->height());
    m->drawing = std::move(drawing);
    return m->drawing;
}

void HtmlPage::Draw(const Rect& view, float scrollY, Vec2 screenSize, bool transparent,
                    UIBatchList& out) {
    if (const auto drawing = Drawing()) {
        drawing->Draw(view, scrollY, screenSize, transparent, out);
        return;
    }
    PageDrawing().Draw(view, scrollY, screenSize, transparent, out);
}

std::string HtmlPage::Tap(int x, int y) {
    const auto drawing = Drawing();
    return drawing ? drawing->LinkAt(x, y) : std::string();
}

int HtmlPage::AnchorTop(std::string_view id) {
    const auto drawing = Drawing();
    return drawing ? drawing->AnchorTop(id) : -1;
}

std::vector<std::string> HtmlPage::TakeRequests() {
    ReadIfAsked();
    std::vector<std::string> out;
    out.swap(m->newRequests);
    return out;
}

bool HtmlPage::IsStylesheetRequest(const std::string& url) const {
    return m->stylesheetRequests.count(url) > 0;
}

bool HtmlPage::ProvideStylesheet(const std::string& url, bool ok, std::string css) {
    const PageLock lock(PageMutex());
    if (!m->requested.count(url) || m->stylesheets.count(url)) return true;
    const bool fits = m->stylesheetBytes + css.size() <= kMaxStylesheetBytes;
    if (!ok || !fits) {
        m->stylesheets[url].clear();
        return fits;
    }
    m->stylesheetBytes += css.size();
    m->stylesheets[url] = std::move(css);
    m->rebuild = true;
    return true;
}

bool HtmlPage::ProvideImage(const std::string& url, int width, int height,
                            std::vector<uint8_t> rgba, int pixelWidth, int pixelHeight) {
    const PageLock lock(PageMutex());
    if (!m->requested.count(url) || m->images.count(url)) return true;
    PageImage& image = m->images[url];
    const bool valid = width > 0 && height > 0 && pixelWidth > 0 && pixelHeight > 0 &&
                       rgba.size() == std::size_t(pixelWidth) * std::size_t(pixelHeight) * 4u;
    if (!valid) return true;
    image.width = width;
    image.height = height;
    m->relayout = true;
    if (m->imageBytes + rgba.size() > kMaxImageBytes) return false;  // an empty box
    auto pixels = std::make_shared<PageTexture>();
    pixels->pixels = std::move(rgba);
    pixels->texture.id = UITexture::NextId();
    pixels->texture.width = pixelWidth;
    pixels->texture.height = pixelHeight;
    pixels->texture.format = UITextureFormat::Rgba8;
    pixels->texture.pixels = pixels->pixels.data();
    m->imageBytes += pixels->pixels.size();
    image.pixels = std::move(pixels);
    return true;
}

std::size_t HtmlPage::imageBytes() const {
    return m->imageBytes;
}

// Counts glyph quads handed to PushQuad in the final attempt of the last Draw, including those it
// then clipped away.
std::size_t HtmlPage::drawnGlyphs() const {
    return m->lastGlyphs;
}

}  // namespace engine
