#pragma once
// Reads a page's HTML the way the HTML5 parser (gumbo) does and hands the layout library a clean
// copy of the tree it built, or refuses the page.
//
// Why: litehtml builds its element tree recursively, one level per element, and lays tables out
// again for every enclosing table. Depth must be measured on the tree the parser really builds
// (a reading of the text differs from it: "<!-->" is a whole comment, end tags that match nothing
// close nothing), and before litehtml sees the page. The parser itself is quadratic in depth and
// keeps a copy of its open-element stack per parse error, so it runs here under a deadline and
// an allocation cap, with error recording off; the copy litehtml gets back has every element
// closed explicitly, no comments and no scripts, so its own parse of it is cheap and faithful.
//
// Thread-safe: nothing here is shared.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HtmlLimits {
    int maxNesting = 512;         ///< elements inside elements, table structure included
    int maxTableNesting = 8;      ///< tables inside tables
    std::size_t maxParserBytes = 256u * 1024u * 1024u;  ///< the parser's own memory
};

/// A block of a container whose children are all blocks (the body, a div…): the clean copy may be
/// cut right before and after it, and laid out in pieces one under another.
struct HtmlBlock {
    std::size_t begin = 0, end = 0;  ///< its markup in the clean copy, end tag included
    std::size_t openEnd = 0;         ///< the end of its start tag
    int parent = -1;                 ///< the enclosing block, -1: the body
    bool container = false;          ///< its own children are all blocks: it may be cut inside
};

struct HtmlReading {
    std::string markup;   ///< the clean copy; empty when refused
    std::string refusal;  ///< why the page is refused ("elements nested deeper than 512"…)
    int depth = 0;        ///< the deepest element nesting of the parsed tree
    int tableDepth = 0;   ///< the deepest table nesting
    /// Where the clean copy may be cut, in document order; empty when the body's children are
    /// not all blocks, or the body holds stylesheets (which apply to the whole page).
    std::vector<HtmlBlock> blocks;
    std::size_t bodyBegin = 0, bodyEnd = 0;  ///< the body's content in the clean copy
    bool ok() const { return refusal.empty(); }
};

/// Parses `html` (UTF-8; invalid bytes become U+FFFD) and checks it against `limits`. After
/// `budget` of the calling thread's processor time the parse is abandoned and the page refused
/// as too slow to read (processor time, so that a busy machine does not refuse good pages).
HtmlReading ReadHtml(std::string_view html, const HtmlLimits& limits,
                     std::chrono::nanoseconds budget);

/// Processor time the calling thread has used.
std::chrono::nanoseconds ThreadCpuTime();

}  // namespace engine
