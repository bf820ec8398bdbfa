#pragma once
// Styled spans for the shaper and the markup that produces them.
//
//   <b>bold</b>
//   <color=#RRGGBB>…</color>  <color=#RRGGBBAA>…</color>  <color=red>…</color>
//   <link="address">…</link>  <link=address>…</link>
//
// Tags nest. Tag names and colour names are case-insensitive. A closing tag closes the innermost
// open tag of its own kind, so `<b><color=red>x</b>y</color>` makes "x" bold and red and "y" red.
// A tag still open at the end of the text runs to the end. Anything that is not one of these tags
// exactly — an unknown tag, a bad colour, an empty address, a closing tag with nothing to close,
// a '<' without '>' — stays in the text as written: markup never loses text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A colour with 8 bits per channel, not premultiplied.
struct TextColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const TextColor&, const TextColor&) = default;
};

/// Style of a byte range of the text given to the shaper. Bytes outside every span use the
/// shaper style's defaults (its bold flag, no colour of their own, no link). Where spans overlap,
/// the later one wins.
struct TextSpan {
    uint32_t begin = 0;     ///< first byte, inclusive
    uint32_t end = 0;       ///< last byte, exclusive; ranges are clamped to the text
    bool bold = false;      ///< use the bold face (added to the style's bold, never removes it)
    bool hasColor = false;  ///< false: glyphs take the widget's colour
    TextColor color;        ///< the span's colour when hasColor
    int32_t link = -1;      ///< index into RichText::links, or -1
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

/// Markup split into what is shown and how.
struct RichText {
    std::string text;                ///< the visible text, tags removed
    std::vector<TextSpan> spans;     ///< sorted, non-overlapping; only styled ranges appear
    std::vector<std::string> links;  ///< addresses, one per <link> tag in order of appearance
};

/// Parses the markup above. Never fails; see the header comment for what stays literal.
RichText ParseRichText(std::string_view markup);

/// Parses "#RRGGBB", "#RRGGBBAA" or a colour name (red, white, black, blue, green, yellow,
/// orange, purple, grey/gray, cyan/aqua, magenta/fuchsia, lime, maroon, navy, olive, teal,
/// silver, brown, pink, lightblue, darkblue). Returns false and leaves `out` alone otherwise.
bool ParseTextColor(std::string_view value, TextColor& out);

}  // namespace engine
