/*
 * Splits markup into visible text, style spans and link addresses in one pass from left to right.
 * ParseRichText() tries ReadTag() at each '<'; a recognised tag first flushes the text before it
 * in the current style and then changes that style, while a rejected one stays in the pending
 * literal text. Bold is a counter, and colours and links are separate stacks, which lets tags of
 * different kinds close in any order. Span offsets count bytes of the output text, not of the
 * markup.
 */
#include "engine/ui/text/RichText.h"

#include <cctype>

#include "engine/ui/text/Unicode.h"

namespace engine {
namespace {

using text_detail::EqualsNoCase;

// Returns -1 for anything but a hex digit, which the caller must test before combining two digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    TextColor color;
};

constexpr NamedColor kNamedColors[] = {
    {"red", {255, 0, 0, 255}},           {"white", {255, 255, 255, 255}},
    {"black", {0, 0, 0, 255}},           {"blue", {0, 0, 255, 255}},
    {"green", {0, 128, 0, 255}},         {"yellow", {255, 255, 0, 255}},
    {"orange", {255, 165, 0, 255}},      {"purple", {128, 0, 128, 255}},
    {"grey", {128, 128, 128, 255}},      {"gray", {128, 128, 128, 255}},
    {"cyan", {0, 255, 255, 255}},        {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},     {"fuchsia", {255, 0, 255, 255}},
    {"lime", {0, 255, 0, 255}},          {"maroon", {128, 0, 0, 255}},
    {"navy", {0, 0, 128, 255}},          {"olive", {128, 128, 0, 255}},
    {"teal", {0, 128, 128, 255}},        {"silver", {192, 192, 192, 255}},
    {"brown", {165, 42, 42, 255}},       {"pink", {255, 192, 203, 255}},
    {"lightblue", {173, 216, 230, 255}}, {"darkblue", {0, 0, 139, 255}},
};

enum class TagKind { BoldOpen, BoldClose, ColorOpen, ColorClose, LinkOpen, LinkClose };

// The value is a view into the markup, so it is valid only as long as that text; ParseRichText()
// copies it into the result.
struct Tag {
    TagKind kind = TagKind::BoldOpen;
    std::size_t end = 0;     ///< index just past '>'
    TextColor color;         ///< ColorOpen
    std::string_view value;  ///< LinkOpen: the address
};

// Reads `=value>` at `i`: a quoted value may hold any character but its quote, an unquoted one
// runs to the next '>'. Returns false when the shape is wrong or the value is empty.
bool ReadValue(std::string_view m, std::size_t i, std::string_view& value, std::size_t& end) {
    if (i >= m.size() || m[i] != '=') return false;
    ++i;
    if (i < m.size() && (m[i] == '"' || m[i] == '\'')) {
        const char quote = m[i];
        const std::size_t close = m.find(quote, i + 1);
        // The closing quote must be followed directly by '>'. In `="a>b">` the quotes are at 1 and
        // 5, so the value is `a>b` and end is 7.
        if (close == std::string_view::npos || close + 1 >= m.size() || m[close + 1] != '>')
            return false;
        value = m.substr(i + 1, close - i - 1);
        end = close + 2;
    } else {
        // A '<' or a quote met before the '>' rejects the tag, so an unquoted value cannot swallow
        // the start of another tag.
        const std::size_t close = m.find_first_of("<>\"'", i);
        if (close == std::string_view::npos || m[close] != '>') return false;
        value = m.substr(i, close - i);
        end = close + 1;
    }
    return !value.empty();
}

// Recognises one of the supported tags starting at m[start] == '<'.
bool ReadTag(std::string_view m, std::size_t start, Tag& tag) {
    // On failure the tag may be partly filled in, so its fields count only when the result is
    // true.
    std::size_t i = start + 1;
    const bool closing = i < m.size() && m[i] == '/';
    if (closing) ++i;
    std::size_t nameEnd = i;
    while (nameEnd < m.size() && std::isalpha(static_cast<unsigned char>(m[nameEnd]))) ++nameEnd;
    const std::string_view name = m.substr(i, nameEnd - i);
    // Tags without a value end here. An opening `<color>` or `<link>` has no value to apply, so it
    // falls through to false and stays text.
    if (closing || (nameEnd < m.size() && m[nameEnd] == '>')) {
        if (nameEnd >= m.size() || m[nameEnd] != '>') return false;
        tag.end = nameEnd + 1;
        if (EqualsNoCase(name, "b")) {
            tag.kind = closing ? TagKind::BoldClose : TagKind::BoldOpen;
            return true;
        }
        if (closing && EqualsNoCase(name, "color")) {
            tag.kind = TagKind::ColorClose;
            return true;
        }
        if (closing && EqualsNoCase(name, "link")) {
            tag.kind = TagKind::LinkClose;
            return true;
        }
        return false;
    }
    std::string_view value;
    if (!ReadValue(m, nameEnd, value, tag.end)) return false;
    if (EqualsNoCase(name, "color")) {
        tag.kind = TagKind::ColorOpen;
        // An unknown colour makes the whole tag fail, so it is shown as written.
        return ParseTextColor(value, tag.color);
    }
    if (EqualsNoCase(name, "link")) {
        tag.kind = TagKind::LinkOpen;
        tag.value = value;
        return true;
    }
    return false;
}

}  // namespace

bool ParseTextColor(std::string_view value, TextColor& out) {
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        // Only 6 or 8 digits pass, so the loop below can read them in pairs without running past
        // the end.
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Alpha starts at 255 and is replaced only by a fourth pair: "#FF8000" gives 255, 128, 0,
        // 255.
        uint8_t channels[4] = {0, 0, 0, 255};
        for (std::size_t k = 0; k < hex.size(); k += 2) {
            const int hi = HexDigit(hex[k]);
            const int lo = HexDigit(hex[k + 1]);
            if (hi < 0 || lo < 0) return false;
            channels[k / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        // Written only after every digit has passed, so a bad value leaves the caller's colour
        // alone.
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    for (const NamedColor& named : kNamedColors) {
        if (EqualsNoCase(value, named.name)) {
            out = named.color;
            return true;
        }
    }
    return false;
}

RichText ParseRichText(std::string_view m) {
    RichText out;
    // The output is never longer than the markup, so this one reservation is enough.
    out.text.reserve(m.size());
    int boldDepth = 0;
    std::vector<TextColor> colors;  // innermost last
    std::vector<int32_t> links;     // innermost last

    // Appends visible text in the current style, extending the previous span when it matches.
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        const auto begin = static_cast<uint32_t>(out.text.size());
        out.text += piece;
        TextSpan span;
        span.bold = boldDepth > 0;
        span.hasColor = !colors.empty();
        if (span.hasColor) span.color = colors.back();
        span.link = links.empty() ? -1 : links.back();
        // Unstyled text is added to the output but gets no span.
        if (!span.bold && !span.hasColor && span.link < 0) return;
        span.begin = begin;
        span.end = static_cast<uint32_t>(out.text.size());
        if (!out.spans.empty()) {
            TextSpan& last = out.spans.back();
            // Borrowing the last span's range makes the comparison below one of style alone.
            // `<b>a</b><b>b</b>` thus gives a single span 0 to 2, while two links with the same
            // address stay apart because their indices differ.
            TextSpan probe = span;
            probe.begin = last.begin;
            probe.end = last.end;
            if (last.end == span.begin && last == probe) {
                last.end = span.end;
                return;
            }
        }
        out.spans.push_back(span);
    };

    std::size_t literalStart = 0;
    std::size_t i = 0;
    while (i < m.size()) {
        if (m[i] != '<') {
            ++i;
            continue;
        }
        Tag tag;
        bool applied = ReadTag(m, i, tag);
        if (applied) {
            // Closing tags need something to close; otherwise they are text like any other.
            switch (tag.kind) {
                case TagKind::BoldClose:
                    applied = boldDepth > 0;
                    break;
                case TagKind::ColorClose:
                    applied = !colors.empty();
                    break;
                case TagKind::LinkClose:
                    applied = !links.empty();
                    break;
                default:
                    break;
            }
        }
        if (!applied) {
            // Moves on by one character only, so a real tag inside the rejected text is still
            // found: in `<x<b>` the '<' at 2 opens bold.
            ++i;
            continue;
        }
        // Must run before the style changes below, because the text in front of a tag belongs to
        // the old style.
        append(m.substr(literalStart, i - literalStart));
        switch (tag.kind) {
            case TagKind::BoldOpen:
                ++boldDepth;
                break;
            case TagKind::BoldClose:
                --boldDepth;
                break;
            case TagKind::ColorOpen:
                colors.push_back(tag.color);
                break;
            case TagKind::ColorClose:
                colors.pop_back();
                break;
            case TagKind::LinkOpen:
                // The index is taken before the address is added, so it points at the new entry. A
                // link with no text inside still keeps its address in the list.
                links.push_back(static_cast<int32_t>(out.links.size()));
                out.links.emplace_back(tag.value);
                break;
            case TagKind::LinkClose:
                links.pop_back();
                break;
        }
        i = tag.end;
        literalStart = i;
    }
    // Flushes the text after the last tag, in whatever style is still open.
    append(m.substr(literalStart));
    return out;
}

}  // namespace engine
