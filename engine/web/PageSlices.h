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
// Pieces change what selectors of siblings see (":first-child", "h2 + p"…): a page whose
// stylesheets use them is laid out whole.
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

    /// Takes the cutting places of `reading` (leaving it without them).
    void Take(HtmlReading& reading);
    /// Cuts the page into pieces of about `bytes` of markup (a block larger than that, which
    /// cannot be cut inside, is a piece of its own). False, and no pieces, when it cannot be cut
    /// or fits in one piece.
    bool Plan(std::size_t bytes);
    /// The markup of piece `slice` of the clean copy `page`.
    std::string Markup(const std::string& page, std::size_t slice) const;
    /// Blocks enclosing `block`.
    int Depth(int block) const;
    /// The element name of `block`.
    std::string_view Tag(const std::string& page, int block) const;
};

/// Whether a stylesheet has a selector that looks at siblings (structural pseudo-classes and the
/// "+" and "~" combinators). Strings, comments and declarations are not selectors.
bool UsesSiblingSelectors(std::string_view css);

}  // namespace engine
