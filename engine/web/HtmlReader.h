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

namespace engine {

struct HtmlLimits {
    int maxNesting = 512;         ///< elements inside elements, table structure included
    int maxTableNesting = 8;      ///< tables inside tables
    std::size_t maxParserBytes = 256u * 1024u * 1024u;  ///< the parser's own memory
};

struct HtmlReading {
    std::string markup;   ///< the clean copy; empty when refused
    std::string refusal;  ///< why the page is refused ("elements nested deeper than 512"…)
    int depth = 0;        ///< the deepest element nesting of the parsed tree
    int tableDepth = 0;   ///< the deepest table nesting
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
