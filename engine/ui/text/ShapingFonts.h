#pragma once
// HarfBuzz fonts for the shaper, private to engine/ui/text.
//
// Building a HarfBuzz face is the expensive part of shaping (its layout tables are indexed on
// first use: ~0.1 ms for a Latin font, ~0.5 ms for a CJK one), so each face is built once and
// each (face, size) font kept: shaping a run then costs microseconds. HarfBuzz reads the font
// file itself, sharing nothing with FreeType, and measures with unhinted advances.
#include <hb.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {

class FontLibrary;

namespace text_detail {

class ShapingFonts {
public:
    explicit ShapingFonts(FontLibrary& fonts) : m_fonts(fonts) {}
    ~ShapingFonts();
    ShapingFonts(const ShapingFonts&) = delete;
    ShapingFonts& operator=(const ShapingFonts&) = delete;

    /// The font for a FontLibrary face at a size in 26.6 pixels, scaled so that positions come
    /// out in 26.6 pixels. Null (logged once per face) if the font file cannot be read.
    hb_font_t* Font(int face, int32_t size26);

private:
    FontLibrary& m_fonts;
    std::unordered_map<std::string, hb_blob_t*> m_files;  // one mapping per font file
    std::unordered_map<int, hb_face_t*> m_faces;          // null: unreadable
    std::unordered_map<uint64_t, hb_font_t*> m_sized;     // (face, size26) → font
};

}  // namespace text_detail
}  // namespace engine
