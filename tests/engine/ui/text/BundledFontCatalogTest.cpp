/*
 * Copies real DejaVu font files into a scratch folder, opens a catalog on that folder and checks
 * what it answers about families, weights and glyph coverage. Each test starts from an empty
 * folder and copies its fonts before opening the catalog, because the folder is read on opening,
 * which is also when unreadable files are logged.
 */
#include "engine/ui/text/BundledFontCatalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

const std::filesystem::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

class BundledFontCatalogTest : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's folder.
    // Clearing comes first because a folder left under a reused id would make copy_file fail on a
    // file that already exists.
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("bundled-fonts-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    void Copy(const char* name) {
        std::filesystem::copy_file(kDejaVu / name, m_dir / name);
    }
    std::filesystem::path m_dir;
};

TEST_F(BundledFontCatalogTest, FindsFamiliesByNameAndWeightAndFallsBackToRegular) {
    Copy("DejaVuSans.ttf");
    Copy("DejaVuSans-Bold.ttf");
    Copy("DejaVuSerif.ttf");
    auto catalog = OpenBundledFontCatalog(m_dir);
    // The lower-case name must still find "DejaVu Sans".
    const auto regular = catalog->MatchFamily("dejavu sans", false);
    ASSERT_TRUE(regular);
    EXPECT_EQ(std::filesystem::path(regular->path).filename(), "DejaVuSans.ttf");
    EXPECT_FALSE(regular->bold);
    const auto bold = catalog->MatchFamily("DejaVu Sans", true);
    ASSERT_TRUE(bold);
    EXPECT_TRUE(bold->bold);
    const auto serifBold = catalog->MatchFamily("DejaVu Serif", true);
    ASSERT_TRUE(serifBold);  // no bold face: the regular one answers
    EXPECT_FALSE(serifBold->bold);
    // An absent family gives no match at all, unlike an absent weight, which another face of the
    // family stands in for.
    EXPECT_FALSE(catalog->MatchFamily("Noto Sans", false));
}

TEST_F(BundledFontCatalogTest, CoverageListsTheAskedWeightFirstAndOnlyFacesWithTheGlyph) {
    Copy("DejaVuSans.ttf");
    Copy("DejaVuSans-Bold.ttf");
    auto catalog = OpenBundledFontCatalog(m_dir);
    // Both faces hold 'A', so the bold request orders the list and does not filter it.
    const auto latin = catalog->FacesCovering(U'A', "en", true);
    ASSERT_EQ(latin.size(), 2u);
    EXPECT_TRUE(latin[0].bold);
    EXPECT_TRUE(catalog->FacesCovering(U'\u4E00', "ja", false).empty());  // no CJK in DejaVu
}

TEST_F(BundledFontCatalogTest, UnreadableFilesAndEmptyFoldersCostOneLineEach) {
    Copy("DejaVuSans.ttf");
    std::ofstream(m_dir / "Broken.ttf") << "not a font";
    // Start the tail empty so that the count below covers just the lines from opening the catalog.
    Log::ClearTail();
    auto catalog = OpenBundledFontCatalog(m_dir);
    EXPECT_EQ(Log::Tail().size(), 1u);
    EXPECT_EQ(Log::Count("text: cannot read bundled font '" + (m_dir / "Broken.ttf").string() +
                         "' (face 0); it is left out"),
              1u);
    // The broken file costs its own entry and no other: the good font beside it still answers.
    ASSERT_TRUE(catalog->AnySans());
    EXPECT_EQ(catalog->AnySans()->family, "DejaVu Sans");

    Log::ClearTail();
    // A folder that does not exist still gives a usable catalog, whose lookups come back empty.
    auto none = OpenBundledFontCatalog(m_dir / "missing");
    EXPECT_EQ(Log::Tail().size(), 1u);
    EXPECT_FALSE(none->AnySans());
    EXPECT_TRUE(none->FacesCovering(U'A', "en", false).empty());
}

}  // namespace
}  // namespace engine
