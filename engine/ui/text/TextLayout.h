#pragma once
// What the shaper produces: positioned glyphs in lines, plus the hit test on them.
//
// Layout coordinates: pixels, origin at the top-left corner of the text's rectangle, x to the
// right, y downward (reading order). The widget that owns the rectangle converts to its own
// space. Glyphs are in visual order (left to right) within each line, lines top to bottom.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/text/RichText.h"

namespace engine {

enum class TextDirection : uint8_t {
    Auto,  ///< each paragraph from its first strong character; the language's if none
    LeftToRight,
    RightToLeft,
};

/// Alignment is absolute: Left means the left edge whatever the text's direction.
enum class HorizontalAlign : uint8_t { Left, Center, Right };
enum class VerticalAlign : uint8_t { Top, Middle, Bottom };

/// How to shape a text. Every field is part of the layout cache key.
struct TextStyle {
    float pixelSize = 32.0f;      ///< em size in pixels, clamped to 1..2048
    std::string language = "en";  ///< BCP-47 tag; chooses faces and language glyph forms
    TextDirection direction = TextDirection::Auto;
    bool bold = false;       ///< bold everywhere (spans can add bold, not remove it)
    bool wrap = false;       ///< break lines to fit boxWidth (needs boxWidth > 0)
    float boxWidth = 0.0f;   ///< rectangle width; 0: the widest line's
    float boxHeight = 0.0f;  ///< rectangle height; 0: the lines' total
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    float lineSpacing = 1.0f;  ///< multiplies the face's line height
};

/// One positioned glyph.
struct ShapedGlyph {
    uint32_t glyph = 0;     ///< glyph id inside the face
    int32_t face = -1;      ///< FontLibrary face id
    float x = 0.0f;         ///< pen position: left end of the advance, layout coordinates
    float y = 0.0f;         ///< baseline, layout coordinates
    float advanceX = 0.0f;  ///< pixels the pen moves (FreeType 26.6 converted)
    float advanceY = 0.0f;  ///< 0 for horizontal text
    float offsetX = 0.0f;   ///< draw the glyph's origin at (x + offsetX, y + offsetY);
    float offsetY = 0.0f;   ///< y downward like the layout (marks above a letter are < 0)
    uint32_t cluster = 0;   ///< byte index in the text of the first character this glyph shows
    uint32_t line = 0;      ///< index into TextLayout::lines
    int32_t link = -1;      ///< link index of the span at `cluster`, or -1
    bool hasColor = false;  ///< false: draw with the widget's colour
    TextColor color;        ///< the span's colour when hasColor
};

/// One line of the layout.
struct TextLine {
    uint32_t firstGlyph = 0;  ///< index into TextLayout::glyphs
    uint32_t glyphCount = 0;
    uint32_t textBegin = 0;  ///< byte range of the text the line shows; spaces at a wrap
    uint32_t textEnd = 0;    ///< point belong to no line
    float x = 0.0f;          ///< left end of the line after alignment
    float top = 0.0f;        ///< top of the line box (height TextLayout::lineHeight)
    float baseline = 0.0f;
    float width = 0.0f;        ///< sum of the advances
    bool rightToLeft = false;  ///< the paragraph's base direction
};

/// A shaped text. Immutable once the shaper returns it.
struct TextLayout {
    std::vector<ShapedGlyph> glyphs;
    std::vector<TextLine> lines;  ///< empty for an empty text; "a\n" has two
    float pixelSize = 0.0f;       ///< the size glyphs were shaped at (atlas lookups use it)
    float ascender = 0.0f;        ///< of the language's primary face, pixels
    float descender = 0.0f;
    float lineHeight = 0.0f;  ///< baseline to baseline, lineSpacing applied
    float left = 0.0f;        ///< the block of lines after alignment: its top-left corner,
    float top = 0.0f;         ///< may be negative when the text overflows the rectangle
    float width = 0.0f;       ///< the widest line
    float height = 0.0f;      ///< lines × lineHeight
    float boxWidth = 0.0f;    ///< the rectangle aligned in (the style's, or the block's
    float boxHeight = 0.0f;   ///< size where the style gave 0)
};

/// The link index of the glyph under (x, y), layout coordinates; -1 when the point is on no
/// glyph or on one outside every link. A glyph covers its advance horizontally and its line box
/// vertically.
int LinkAt(const TextLayout& layout, float x, float y);

}  // namespace engine
