#include "engine/web/PageSlices.h"

#include <algorithm>
#include <utility>

namespace engine {

void PageSlices::Take(HtmlReading& reading) {
    blocks = std::move(reading.blocks);
    // A moved-from vector has an unspecified content; clearing it makes sure that it is empty.
    reading.blocks.clear();
    bodyBegin = reading.bodyBegin;
    bodyEnd = reading.bodyEnd;
    slices.clear();
}

bool PageSlices::Plan(std::size_t bytes) {
    slices.clear();
    if (blocks.empty() || bodyEnd <= bodyBegin) return false;
    // Shifted by one so that parent -1, the body, files its blocks under children[0].
    children.assign(blocks.size() + 1, {});
    for (std::size_t i = 0; i < blocks.size(); ++i)
        children[std::size_t(blocks[i].parent + 1)].push_back(static_cast<int>(i));

    // The blocks pieces are made of: a large grouping block gives its children instead.
    std::vector<int> units;
    // A depth-first walk with its own stack instead of recursion, so deep nesting cannot exhaust
    // the call stack. Units come out in the order of the child lists.
    std::vector<std::pair<int, std::size_t>> open{{-1, 0}};  // parent, next child
    while (!open.empty()) {
        auto& [parent, next] = open.back();
        const std::vector<int>& list = children[std::size_t(parent + 1)];
        if (next >= list.size()) {
            open.pop_back();
            continue;
        }
        // next is advanced before a level is pushed: emplace_back may reallocate the stack and
        // leave parent and next dangling, so neither is used after it.
        const int block = list[next++];
        const HtmlBlock& b = blocks[std::size_t(block)];
        if (b.container && b.end - b.begin > bytes && !children[std::size_t(block + 1)].empty())
            open.emplace_back(block, 0);
        else
            units.push_back(block);
    }

    std::vector<int> lasts;  // the last unit of each piece
    std::size_t pieceBegin = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const HtmlBlock& b = blocks[std::size_t(units[i])];
        if (i == 0) pieceBegin = b.begin;
        // With bytes = 100 and units at [0, 60), [60, 90) and [90, 130), the third would make the
        // piece 130 long, so the piece ends with the second and a new one begins at 90. A unit
        // longer than the limit is still taken, as a piece of its own. The repeated overlap block
        // is not counted in the size.
        if (i > 0 && b.end - pieceBegin > bytes) {
            lasts.push_back(units[i - 1]);
            pieceBegin = b.begin;
        }
    }
    if (lasts.empty()) {
        children.clear();
        return false;
    }
    // Each cut ends one piece and is the overlap of the next: lasts {4, 9} gives {-1, 4}, {4, 9}
    // and {9, -1}, three pieces from two cuts.
    int overlap = -1;
    for (const int last : lasts) {
        slices.push_back({overlap, last});
        overlap = last;
    }
    slices.push_back({overlap, -1});
    return true;
}

std::vector<int> PageSlices::Path(int block, bool atEnd) const {
    std::vector<int> path;
    for (int b = block; b >= 0; b = blocks[std::size_t(b)].parent) {
        const std::vector<int>& list = children[std::size_t(blocks[std::size_t(b)].parent + 1)];
        const auto at = static_cast<int>(std::find(list.begin(), list.end(), b) - list.begin());
        const int following = static_cast<int>(list.size()) - 1 - at;
        path.push_back(atEnd ? -1 - std::min(following, siblingsAfter)
                             : std::min(at, siblingsBefore));
    }
    // The walk went from the block outwards; callers get the path from the body inwards.
    std::reverse(path.begin(), path.end());
    return path;
}

std::string_view PageSlices::Tag(const std::string& page, int block) const {
    const HtmlBlock& b = blocks[std::size_t(block)];
    // Starts past the "<" and ends at the first space or ">". The result points into `page` and
    // must not outlive it.
    std::string_view open(page.data() + b.begin + 1, b.openEnd - b.begin - 1);
    return open.substr(0, open.find_first_of(" >"));
}

std::string PageSlices::Markup(const std::string& page, std::size_t slice) const {
    const PageSlice& s = slices[slice];
    // Both lists run from the innermost block outwards. They can differ, as the piece may begin in
    // one container and end in another; the copied markup between holds the tags that lead from
    // one to the other.
    std::vector<int> openers, closers;
    for (int b = s.overlap >= 0 ? blocks[std::size_t(s.overlap)].parent : -1; b >= 0;
         b = blocks[std::size_t(b)].parent)
        openers.push_back(b);
    for (int b = s.last >= 0 ? blocks[std::size_t(s.last)].parent : -1; b >= 0;
         b = blocks[std::size_t(b)].parent)
        closers.push_back(b);
    const std::size_t begin = s.overlap >= 0 ? blocks[std::size_t(s.overlap)].begin : bodyBegin;
    const std::size_t end = s.last >= 0 ? blocks[std::size_t(s.last)].end : bodyEnd;

    std::string out;
    out.reserve(bodyBegin + (end - begin) + (page.size() - bodyEnd) + 256);
    // The nearest siblings of `block` before it (or after it) as empty elements.
    auto standIns = [&](int block, bool before) {
        const int count = before ? siblingsBefore : siblingsAfter;
        if (count == 0) return;
        const std::vector<int>& list = children[std::size_t(blocks[std::size_t(block)].parent + 1)];
        const auto at = std::find(list.begin(), list.end(), block);
        // Both ends are capped by the list. For index 5 of 8 siblings, a count of 3 after it gives
        // only 6 and 7, and a count of 2 before it gives 3 and 4.
        const auto first = before ? at - std::min<std::ptrdiff_t>(count, at - list.begin()) : at + 1;
        const auto end = before ? at : at + 1 + std::min<std::ptrdiff_t>(count, list.end() - at - 1);
        for (auto it = first; it != end; ++it) {
            const HtmlBlock& b = blocks[std::size_t(*it)];
            out.append(page, b.begin, b.openEnd - b.begin);
            if (b.end > b.openEnd) {  // not a void element
                out += "</";
                out += Tag(page, *it);
                out += '>';
            }
        }
    };
    out.append(page, 0, bodyBegin);
    for (auto b = openers.rbegin(); b != openers.rend(); ++b) {
        const HtmlBlock& block = blocks[std::size_t(*b)];
        standIns(*b, true);
        out.append(page, block.begin, block.openEnd - block.begin);
    }
    if (s.overlap >= 0) standIns(s.overlap, true);
    out.append(page, begin, end - begin);
    if (s.last >= 0) standIns(s.last, false);
    for (const int b : closers) {
        out += "</";
        out += Tag(page, b);
        out += '>';
        standIns(b, false);
    }
    out.append(page, bodyEnd, std::string::npos);
    return out;
}

namespace {

// Whether `test` holds for a selector of `css`: the text before a "{" since the last "{", "}" or
// ";", strings and comments left out.
template <class Test>
bool AnySelector(std::string_view css, Test test) {
    std::string selector;
    for (std::size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const std::size_t close = css.find("*/", i + 2);
            i = close == std::string_view::npos ? css.size() : close + 1;
            continue;
        }
        if (c == '"' || c == '\'') {
            // A backslash skips the next character too, so an escaped quote does not end the
            // string. What is in quotes never reaches the test, so a "+" inside an attribute value
            // is not counted.
            for (++i; i < css.size() && css[i] != c; ++i)
                if (css[i] == '\\') ++i;
            continue;
        }
        if (c == '{') {
            if (test(std::string_view(selector))) return true;
            selector.clear();
        } else if (c == '}' || c == ';') {
            selector.clear();
        } else {
            selector += c;
        }
    }
    return false;
}

}  // namespace

void SiblingReach::Add(const SiblingReach& other) {
    // The larger reach, not the sum: each selector is matched on its own, so the widest one
    // decides.
    before = std::max(before, other.before);
    after = std::max(after, other.after);
    unbounded = unbounded || other.unbounded;
}

SiblingReach ReachOfSelectors(std::string_view css) {
    static constexpr std::string_view kUnbounded[] = {"~", ":nth-", "-of-type", ":empty"};
    SiblingReach reach;
    AnySelector(css, [&](std::string_view selectors) {
        // Each selector of a list on its own: "h2 + p, li + li" reaches one sibling back.
        for (std::size_t start = 0; start <= selectors.size();) {
            // Without a further comma this is the end of the text, and start then passes size()
            // and ends the loop.
            const std::size_t comma = std::min(selectors.find(',', start), selectors.size());
            const std::string_view selector = selectors.substr(start, comma - start);
            start = comma + 1;
            // A plain substring test that errs towards unbounded: "[class~=x]" counts as well.
            for (const std::string_view u : kUnbounded)
                if (selector.find(u) != std::string_view::npos) reach.unbounded = true;
            const bool first = selector.find(":first-child") != std::string_view::npos;
            const bool last = selector.find(":last-child") != std::string_view::npos;
            const bool only = selector.find(":only-child") != std::string_view::npos;
            SiblingReach one;
            // "li:first-child + li" gives 1 + 1 = 2: the second li looks at the one before it, and
            // that one must see whether it has a predecessor itself. ":only-child" looks both
            // ways, so it counts on either side.
            one.before = static_cast<int>(std::count(selector.begin(), selector.end(), '+')) +
                         (first || only ? 1 : 0);
            one.after = last || only ? 1 : 0;
            reach.Add(one);
        }
        return false;  // every selector counts
    });
    return reach;
}

}  // namespace engine
