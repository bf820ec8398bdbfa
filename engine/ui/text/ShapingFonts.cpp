/*
 * Builds HarfBuzz fonts through three caches: file data by path, faces by face number, and sized
 * fonts by face and size. Font() fills only the levels that miss, and null entries record files or
 * faces that could not be read.
 */
#include "engine/ui/text/ShapingFonts.h"

#include "engine/core/Log.h"
#include "engine/ui/text/FontLibrary.h"

namespace engine::text_detail {
namespace {
// Sized fonts kept before all are dropped; they are cheap to rebuild from the kept faces.
constexpr std::size_t kMaxSizedFonts = 256;
}  // namespace

ShapingFonts::~ShapingFonts() {
    // HarfBuzz objects are reference counted, and fonts and faces hold what they were made from,
    // so each loop just gives up this class's own reference.
    for (auto& [key, font] : m_sized) hb_font_destroy(font);
    for (auto& [id, face] : m_faces)
        if (face) hb_face_destroy(face);
    for (auto& [path, blob] : m_files)
        if (blob) hb_blob_destroy(blob);
}

hb_font_t* ShapingFonts::Font(int face, int32_t size26) {
    if (face < 0 || face >= m_fonts.FaceCount()) return nullptr;
    // The face fills the upper 32 bits and the size the lower 32; casting the size to unsigned
    // keeps a sign extension out of the face half.
    const uint64_t key =
        (static_cast<uint64_t>(static_cast<uint32_t>(face)) << 32) | static_cast<uint32_t>(size26);
    if (auto it = m_sized.find(key); it != m_sized.end()) return it->second;

    auto found = m_faces.find(face);
    if (found == m_faces.end()) {
        const FaceInfo& info = m_fonts.Info(face);
        hb_face_t* built = nullptr;
        auto file = m_files.find(info.path);
        if (file == m_files.end())
            file = m_files.emplace(info.path, hb_blob_create_from_file_or_fail(info.path.c_str()))
                       .first;
        if (hb_blob_t* blob = file->second) {
            // fontconfig puts a variable font's named instance in the upper bits.
            built = hb_face_create(blob, static_cast<unsigned>(info.index) & 0xFFFFu);
            // hb_face_create() returns an empty face rather than null for unusable data, so the
            // glyph count reveals the failure.
            if (hb_face_get_glyph_count(built) == 0) {
                hb_face_destroy(built);
                built = nullptr;
            }
        }
        if (!built)
            Log::Line("text: cannot read font file '", info.path, "' for shaping; text in '",
                      info.family, "' is left blank");
        found = m_faces.emplace(face, built).first;
    }
    if (!found->second) return nullptr;
    // Destroys fonts returned earlier, so a caller must not keep a pointer across another Font()
    // call without its own reference.
    if (m_sized.size() >= kMaxSizedFonts) {
        for (auto& [k, font] : m_sized) hb_font_destroy(font);
        m_sized.clear();
    }
    hb_font_t* font = hb_font_create(found->second);
    // Makes one em equal size26 units: at 12 px that is 768, so half an em measures 384, or 6 px.
    hb_font_set_scale(font, size26, size26);
    m_sized.emplace(key, font);
    return font;
}

}  // namespace engine::text_detail
