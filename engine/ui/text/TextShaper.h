#pragma once
// Shapes UTF-8 text into positioned glyphs: FriBiDi for bidirectional levels, HarfBuzz for
// shaping, fontconfig and FreeType (through FontLibrary) for faces.
//
// What a layout does:
// - Faces: the language's primary face, with per-character fallback (FontLibrary) for
//   characters it lacks; combining marks and joiners stay with their base character's face.
// - Direction: each paragraph ('\n', U+2028, U+2029 end one) resolves its base direction from
//   its first strong character (or takes the style's); bidirectional runs are reordered per line
//   and Arabic is joined.
// - Lines: with wrap on, lines break where the Unicode line breaking algorithm (UAX #14, ICU's
//   rules for the style's language) allows: after spaces (which hang and are not drawn),
//   between ideographs but never before closing marks such as "。" and "、", after hyphens and
//   after "/" in addresses. When no opportunity fits (one word wider than the box), the line
//   breaks between clusters instead. A cluster is never split.
// - Alignment inside the style's rectangle, line height from the primary face's metrics.
// - Rich text: spans give bold faces, colours and link indices per byte range.
//
// Layouts are cached by (text, spans, style); the cache keeps the most recently used ones up to
// its capacity. A returned layout stays valid as long as the caller holds it, evicted or not.
//
// The font library must outlive the shaper. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextLayout.h"

namespace engine {

class TextShaper {
public:
    /// Cache counters since construction or the last ClearCache.
    struct CacheStats {
        uint64_t hits = 0;
        uint64_t misses = 0;
        std::size_t size = 0;      ///< layouts held now
        std::size_t capacity = 0;  ///< layouts held at most
    };

    explicit TextShaper(FontLibrary& fonts, std::size_t cacheCapacity = 512);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    /// The shaper widgets share, over FontLibrary::Shared().
    static TextShaper& Shared();

    /// Shapes `text` (UTF-8; invalid bytes show as U+FFFD). Never null: with no font installed
    /// the layout has lines but no glyphs (and the library has logged why).
    std::shared_ptr<const TextLayout> Shape(std::string_view text, const TextStyle& style,
                                            std::span<const TextSpan> spans = {});
    /// Shapes parsed markup: its text and spans.
    std::shared_ptr<const TextLayout> Shape(const RichText& rich, const TextStyle& style) {
        return Shape(rich.text, style, rich.spans);
    }

    /// Drops every cached layout and resets the counters.
    void ClearCache();
    CacheStats Stats() const;
    FontLibrary& Fonts() { return m_fonts; }

private:
    struct State;
    FontLibrary& m_fonts;
    std::unique_ptr<State> m_state;
};

}  // namespace engine
