#include "engine/web/PageSlices.h"

#include <utility>

namespace engine {

void PageSlices::Take(HtmlReading& reading) {
    blocks = std::move(reading.blocks);
    reading.blocks.clear();
    bodyBegin = reading.bodyBegin;
    bodyEnd = reading.bodyEnd;
    slices.clear();
}

bool PageSlices::Plan(std::size_t bytes) {
    slices.clear();
    if (blocks.empty() || bodyEnd <= bodyBegin) return false;
    // Children of each block (index + 1; 0 is the body), in document order.
    std::vector<std::vector<int>> children(blocks.size() + 1);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        children[std::size_t(blocks[i].parent + 1)].push_back(static_cast<int>(i));

    // The blocks pieces are made of: a large grouping block gives its children instead.
    std::vector<int> units;
    std::vector<std::pair<int, std::size_t>> open{{-1, 0}};  // parent, next child
    while (!open.empty()) {
        auto& [parent, next] = open.back();
        const std::vector<int>& list = children[std::size_t(parent + 1)];
        if (next >= list.size()) {
            open.pop_back();
            continue;
        }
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
        if (i > 0 && b.end - pieceBegin > bytes) {
            lasts.push_back(units[i - 1]);
            pieceBegin = b.begin;
        }
    }
    if (lasts.empty()) return false;
    int overlap = -1;
    for (const int last : lasts) {
        slices.push_back({overlap, last});
        overlap = last;
    }
    slices.push_back({overlap, -1});
    return true;
}

int PageSlices::Depth(int block) const {
    int depth = 0;
    for (int b = blocks[std::size_t(block)].parent; b >= 0; b = blocks[std::size_t(b)].parent)
        ++depth;
    return depth;
}

std::string_view PageSlices::Tag(const std::string& page, int block) const {
    const HtmlBlock& b = blocks[std::size_t(block)];
    std::string_view open(page.data() + b.begin + 1, b.openEnd - b.begin - 1);
    return open.substr(0, open.find_first_of(" >"));
}

std::string PageSlices::Markup(const std::string& page, std::size_t slice) const {
    const PageSlice& s = slices[slice];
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
    out.append(page, 0, bodyBegin);
    for (auto b = openers.rbegin(); b != openers.rend(); ++b) {
        const HtmlBlock& block = blocks[std::size_t(*b)];
        out.append(page, block.begin, block.openEnd - block.begin);
    }
    out.append(page, begin, end - begin);
    for (const int b : closers) {
        out += "</";
        out += Tag(page, b);
        out += '>';
    }
    out.append(page, bodyEnd, std::string::npos);
    return out;
}

bool UsesSiblingSelectors(std::string_view css) {
    static constexpr std::string_view kStructural[] = {":first-", ":last-", ":only-", ":nth-"};
    auto looksAtSiblings = [&](std::string_view selector) {
        if (selector.find_first_of("+~") != std::string_view::npos) return true;
        for (const std::string_view s : kStructural)
            if (selector.find(s) != std::string_view::npos) return true;
        return false;
    };
    std::string selector;  // the text since the last "{", "}" or ";"
    for (std::size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const std::size_t close = css.find("*/", i + 2);
            i = close == std::string_view::npos ? css.size() : close + 1;
            continue;
        }
        if (c == '"' || c == '\'') {
            for (++i; i < css.size() && css[i] != c; ++i)
                if (css[i] == '\\') ++i;
            continue;
        }
        if (c == '{') {
            if (looksAtSiblings(selector)) return true;
            selector.clear();
        } else if (c == '}' || c == ';') {
            selector.clear();
        } else {
            selector += c;
        }
    }
    return false;
}

}  // namespace engine
