/*
 * Finds a link by choosing the line box that contains y, then scanning that line's glyphs for x.
 */
#include "engine/ui/text/TextLayout.h"

namespace engine {

int LinkAt(const TextLayout& layout, float x, float y) {
    for (const TextLine& line : layout.lines) {
        if (y < line.top || y >= line.top + layout.lineHeight) continue;
        if (x < line.x || x >= line.x + line.width) return -1;
        const uint32_t end = line.firstGlyph + line.glyphCount;
        for (uint32_t i = line.firstGlyph; i < end && i < layout.glyphs.size(); ++i) {
            const ShapedGlyph& g = layout.glyphs[i];
            // Half-open: with advances 0..5 and 5..9, x = 5 hits the second; a zero-advance mark
            // never matches.
            if (x >= g.x && x < g.x + g.advanceX) return g.link;
        }
        return -1;
    }
    return -1;
}

}  // namespace engine
