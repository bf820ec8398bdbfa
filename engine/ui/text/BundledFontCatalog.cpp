/*
 * Serves fonts from the .ttf, .otf and .ttc files of one folder through FreeType. The constructor
 * opens the faces and keeps them open; the queries then only search that list, so files added
 * later are not seen. Faces are listed in sorted path order, which decides between several that
 * fit. If FreeType cannot start, the list stays empty and the queries find nothing.
 */
#include "engine/ui/text/BundledFontCatalog.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/ui/text/Unicode.h"

namespace engine {
namespace {

struct BundledFace {
    FontFace face;
    FT_Face ft = nullptr;  ///< kept open for coverage questions
};

bool IsFontFile(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// The OS/2 weight class decides where that table exists: 600 counts as bold, 500 does not. The
// style flag is asked only without the table.
bool IsBold(FT_Face face) {
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
        return os2->usWeightClass >= 600;
    return (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

class BundledFontCatalog final : public FontCatalog {
public:
    explicit BundledFontCatalog(const std::filesystem::path& folder) {
        if (FT_Init_FreeType(&m_ft) != 0) {
            m_ft = nullptr;
            Log::Line("text: FreeType failed to initialise; no bundled fonts");
            return;
        }
        // With an error code, a folder that cannot be opened gives an empty listing instead of an
        // exception, which ends in the log line below.
        std::error_code error;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file(error) && IsFontFile(entry.path()))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());  // a stable order, whatever the folder's
        for (const auto& file : files) Add(file);
        if (m_faces.empty())
            Log::Line("text: no font files in '", folder.string(), "'; no text will be drawn");
    }
    ~BundledFontCatalog() override {
        // This also closes the faces opened from the library, so they are not released one by one.
        if (m_ft) FT_Done_FreeType(m_ft);
    }

    // An exact weight match returns at once. A bold request falls back to the family's first
    // regular face, but a regular request gets nullopt when the family has only bold.
    std::optional<FontFace> MatchFamily(const std::string& family, bool bold) override {
        const BundledFace* regular = nullptr;
        for (const BundledFace& f : m_faces) {
            if (!text_detail::EqualsNoCase(f.face.family, family)) continue;
            if (f.face.bold == bold) return f.face;
            if (!regular && !f.face.bold) regular = &f;
        }
        if (regular) return regular->face;
        return std::nullopt;
    }

    std::vector<FontFace> FacesCovering(char32_t c, const std::string&, bool bold) override {
        // The weight asked for first; the font library prefers among them by family.
        std::vector<FontFace> same, other;
        // Glyph index 0 is FreeType's answer for a character the face lacks.
        for (const BundledFace& f : m_faces)
            if (FT_Get_Char_Index(f.ft, c) != 0) (f.face.bold == bold ? same : other).push_back(f.face);
        same.insert(same.end(), other.begin(), other.end());
        return same;
    }

    std::optional<FontFace> AnySans() override {
        for (const BundledFace& f : m_faces)
            if (!f.face.bold) return f.face;
        if (!m_faces.empty()) return m_faces.front().face;
        return std::nullopt;
    }

private:
    void Add(const std::filesystem::path& file) {
        const std::string path = file.string();
        // The real count is known only once face 0 is open: a collection of three raises it to 3,
        // and the loop goes on to faces 1 and 2.
        FT_Long count = 1;
        for (FT_Long index = 0; index < count; ++index) {
            FT_Face face = nullptr;
            if (FT_New_Face(m_ft, path.c_str(), index, &face) != 0) {
                Log::Line("text: cannot read bundled font '", path, "' (face ", index,
                          "); it is left out");
                return;
            }
            count = face->num_faces;
            FT_Select_Charmap(face, FT_ENCODING_UNICODE);
            BundledFace bundled;
            bundled.ft = face;
            bundled.face.path = path;
            bundled.face.index = static_cast<int>(index);
            // FreeType may leave the names null, and a std::string cannot be built from null.
            bundled.face.family = face->family_name ? face->family_name : "";
            bundled.face.style = face->style_name ? face->style_name : "";
            bundled.face.bold = IsBold(face);
            m_faces.push_back(std::move(bundled));
        }
    }

    FT_Library m_ft = nullptr;
    std::vector<BundledFace> m_faces;
};

}  // namespace

std::unique_ptr<FontCatalog> OpenBundledFontCatalog(const std::filesystem::path& folder) {
    return std::make_unique<BundledFontCatalog>(folder);
}

}  // namespace engine
