#pragma once
// PageSlices: a big page's clean copy cut into pieces that litehtml builds, lays out and draws one
// at a time, one under another, so that a page costs the memory of one piece's elements (litehtml
// keeps an element for every word and space) rather than the whole page's.
//
// Pieces are cut between blocks (HtmlReader's HtmlBlock). Each is a document of its own: the
// page's head and the body's start tag, the start tags of the blocks that enclose the piece, its
// blocks, and the end tags again. Every piece after the first also begins with the last block of
// the piece before: laid out in both, that block says how far down the page the later piece sits
// (vertical margins collapse between neighbours, so a piece cannot be placed by its own height),
// and the boundary between the two pieces runs along its top.
//
// A piece would change what selectors of siblings see (":first-child", "h2 + p"…). When the
// page's stylesheets have such selectors, the blocks that enclose a piece and the blocks at its
// two ends keep their nearest siblings as empty stand-ins (the start tag and the end tag), as
// many as the selectors reach, laid out above and below the part of the piece that is drawn.
// Selectors that reach any number of siblings ("~", ":nth-child", ":last-of-type"…) or tell a
// stand-in from its block (":empty") keep the page whole.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/web/HtmlReader.h"

namespace engine {

struct PageSlice {
    int overlap = -1;  ///< the block laid out again at its top (the previous piece's last); -1: none
    int last = -1;     ///< its last block; -1: it runs to the end of the body
};

struct PageSlices {
    std::vector<HtmlBlock> blocks;
    std::size_t bodyBegin = 0, bodyEnd = 0;
    std::vector<PageSlice> slices;  ///< two or more once planned
    std::vector<std::vector<int>> children;  ///< of each block by index + 1; [0]: the body's

    /// Takes the cutting places of `reading` (leaving it without them).
    void Take(HtmlReading& reading);
    /// Cuts the page into pieces of about `bytes` of markup (a block larger than that, which
    /// cannot be cut inside, is a piece of its own). False, and no pieces, when it cannot be cut
    /// or fits in one piece.
    bool Plan(std::size_t bytes);
    /// Stand-ins a piece keeps for the siblings before and after it, at each level.
    int siblingsBefore = 0, siblingsAfter = 0;

    /// The markup of piece `slice` of the clean copy `page`.
    std::string Markup(const std::string& page, std::size_t slice) const;
    /// The element-child indices leading from the body to `block` in a piece that begins (or
    /// ends, `atEnd`) with it; negative ones count from the end (-1: the last).
    std::vector<int> Path(int block, bool atEnd) const;
    /// The element name of `block`.
    std::string_view Tag(const std::string& page, int block) const;
};

/// How far a stylesheet's selectors look at siblings: how many before an element ("+" once per
/// step, ":first-child") and after it (":last-child"), or `unbounded` (any number, or whether an
/// element is empty). Strings, comments and declarations are not selectors.
struct SiblingReach {
    int before = 0, after = 0;
    bool unbounded = false;
    void Add(const SiblingReach& other);
};
SiblingReach ReachOfSelectors(std::string_view css);

}  // namespace engine
