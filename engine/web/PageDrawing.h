#pragma once
// PageDrawing: a laid-out page as a display list, built once per layout (on the page's worker)
// and drawn every frame on the main thread. Drawing costs what the visible part holds: items are
// filed in horizontal bands, and only the bands the view shows are read. Link areas and anchors
// are kept too, so a tap or a jump to an anchor never touches the layout.
//
// Text is kept by the word: a page of a million glyphs repeats a few thousand words, so each
// distinct shaped word keeps its glyph quads once and every occurrence is one item at a pen
// position.
//
// Coordinates: items are screen pixels of the whole page, origin at its top-left, y down, at the
// scale the page was laid out for. Immutable once built: any thread may read it.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UITexture.h"

namespace engine {

struct UIBatchList;

/// Pixels a drawing may show: the glyph atlas or a decoded image.
struct PageTexture {
    UITexture texture;
    std::vector<uint8_t> pixels;
};

class PageDrawing {
public:
    /// Screen pixels of page height per band.
    static constexpr float kBandHeight = 256.0f;

    static constexpr uint32_t kNoWord = UINT32_MAX;

    struct Item {
        Rect box;  ///< page pixels, y down (box.y is the top edge); a word: its glyphs' bounds
        Vec2 uv0{0.0f}, uv1{0.0f};
        uint8_t color[4] = {0, 0, 0, 0};
        int32_t texture = -1;  ///< index into textures; -1: solid colour
        uint32_t clip = 0;     ///< index into clips
        uint32_t word = kNoWord;  ///< index into words: this item draws that word at `pen`
        Vec2 pen{0.0f};           ///< page pixels: the word's left end on its baseline
    };
    /// A glyph of a shaped word: its quad from the word's pen position and its atlas pixels.
    struct Glyph {
        Rect box;
        int atlasX = 0, atlasY = 0;
    };
    struct Word {
        uint32_t first = 0, count = 0;  ///< glyphs[first, first + count)
        Rect bounds;                    ///< of its glyph quads, from the pen position
    };
    struct Link {
        Rect box;  ///< CSS pixels of the page, y down
        std::string address;
    };

    std::string url;
    std::string title;
    float scale = 1.0f;
    int cssWidth = 0;   ///< the laid-out document's size, CSS pixels
    int cssHeight = 0;
    /// In drawing order. A deque: a big page holds millions of glyph quads, and a vector would
    /// need the old and the doubled block at once each time it grows.
    std::deque<Item> items;
    std::vector<Glyph> glyphs;
    std::vector<Word> words;
    std::vector<Rect> clips;  ///< page pixels, y down; clips[0] is unbounded
    std::vector<std::shared_ptr<const PageTexture>> textures;
    std::vector<Link> links;  ///< in document order
    std::unordered_map<std::string, int> anchors;  ///< id or a[name] -> top, CSS pixels

    /// Files every item into the bands it touches; call once after the items are in.
    void Index();

    /// Fills `out` (cleared first) with the part that shows in `view` (screen pixels, bottom-left
    /// origin) scrolled `scrollY` CSS pixels down, on a target of `screenSize`. Without
    /// `transparent` the view is first filled white.
    void Draw(const Rect& view, float scrollY, Vec2 screenSize, bool transparent,
              UIBatchList& out) const;
    /// The address of the link at (x, y), CSS pixels of the page; empty when none.
    std::string LinkAt(int x, int y) const;
    /// The top of the element whose id (or a[name]) is `id`, CSS pixels; -1 when none.
    int AnchorTop(std::string_view id) const;
    /// Bytes held by the list and its textures (benchmarks).
    std::size_t bytes() const;

private:
    std::vector<std::vector<uint32_t>> m_bands;
};

}  // namespace engine
