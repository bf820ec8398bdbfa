#pragma once
// Where font files come from: the answers the font library needs before it loads a face.
// Backends: FontconfigCatalog (the system's fonts, desktop) and BundledFontCatalog (the font
// files of one folder, for builds that ship their fonts, such as the web build). The build
// picks one (MakeFontCatalog).
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// One face in a font file.
struct FontFace {
    std::string path;    ///< font file
    int index = 0;       ///< face index inside a collection file (.ttc)
    std::string family;  ///< e.g. "Noto Sans CJK JP"
    std::string style;   ///< e.g. "Regular", "Bold"
    bool bold = false;   ///< weight is semibold or heavier
};

class FontCatalog {
public:
    virtual ~FontCatalog() = default;
    /// A face of exactly `family` (case-insensitive), the bold one when asked and present,
    /// else its regular one; nothing when the family is not there.
    virtual std::optional<FontFace> MatchFamily(const std::string& family, bool bold) = 0;
    /// Faces that map `c` to a glyph, best first for text in `language` (a normalised tag).
    virtual std::vector<FontFace> FacesCovering(char32_t c, const std::string& language,
                                                bool bold) = 0;
    /// A general sans-serif face, for when no named family is there at all.
    virtual std::optional<FontFace> AnySans() = 0;
};

/// The build's catalog. Failure to read it is logged; the catalog then finds nothing.
std::unique_ptr<FontCatalog> MakeFontCatalog();

}  // namespace engine
