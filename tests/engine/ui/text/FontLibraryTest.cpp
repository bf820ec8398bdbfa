/*
 * Checks how languages and characters resolve to font faces, and what a face then reports about
 * its family, weight and metrics. Lookups return an integer index that Info, Metrics, HasGlyph and
 * NativeFace take, with a negative index meaning no face. Tests that count loaded faces or change
 * the family list build their own library, so the shared one keeps its state for the others. The
 * expected family names require the Noto and DejaVu fonts to be installed.
 */
#include "engine/ui/text/FontLibrary.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(FontLibrary, NormalizesLanguageTags) {
    // Regions are dropped and case and underscores are evened out, but a script is kept:
    // "sr-latn-RS" becomes "sr-Latn". Chinese always ends with a script, taken from the region
    // when none is given, so TW and HK give Hant while CN or a bare "zh" gives Hans. An empty tag
    // falls back to "en".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "en"},
        {"EN", "en"},
        {"en-US", "en"},
        {"pt_BR", "pt"},
        {"zh", "zh-Hans"},
        {"zh-CN", "zh-Hans"},
        {"zh-hans", "zh-Hans"},
        {"zh-Hant", "zh-Hant"},
        {"zh-TW", "zh-Hant"},
        {"zh-HK", "zh-Hant"},
        {"zh-Hant-TW", "zh-Hant"},
        {"sr-latn-RS", "sr-Latn"},
        {"ja-JP", "ja"},
        {"ar", "ar"},
    };
    for (const auto& c : cases) EXPECT_EQ(FontLibrary::NormalizeLanguage(c.in), c.out) << c.in;
    EXPECT_TRUE(FontLibrary::IsRightToLeftLanguage("ar-EG"));
    EXPECT_TRUE(FontLibrary::IsRightToLeftLanguage("he"));
    EXPECT_FALSE(FontLibrary::IsRightToLeftLanguage("en"));
}

TEST(FontLibrary, EachLanguageGetsItsOwnFamilyInRegularAndBold) {
    FontLibrary& fonts = FontLibrary::Shared();
    const struct {
        const char* language;
        const char* family;
    } cases[] = {
        {"en", "Noto Sans"},
        {"fr", "Noto Sans"},
        {"ru", "Noto Sans"},
        {"el", "Noto Sans"},
        {"ar", "Noto Sans Arabic"},
        {"ja", "Noto Sans CJK JP"},
        {"ko", "Noto Sans CJK KR"},
        {"zh-Hans", "Noto Sans CJK SC"},
        {"zh-Hant", "Noto Sans CJK TC"},
    };
    for (const auto& c : cases) {
        const int regular = fonts.PrimaryFace(c.language);
        const int bold = fonts.PrimaryFace(c.language, true);
        // Stop here on a negative index, since the checks below pass it to Info.
        ASSERT_GE(regular, 0) << c.language;
        ASSERT_GE(bold, 0) << c.language;
        EXPECT_EQ(fonts.Info(regular).family, c.family) << c.language;
        EXPECT_EQ(fonts.Info(bold).family, c.family) << c.language;
        EXPECT_FALSE(fonts.Info(regular).bold) << c.language;
        EXPECT_TRUE(fonts.Info(bold).bold) << c.language;
        EXPECT_NE(regular, bold) << c.language;
    }
}

TEST(FontLibrary, LoadsEachFaceOnce) {
    FontLibrary fonts;
    const int ja = fonts.PrimaryFace("ja");
    // Taken after the first Japanese lookup, so the repeats must add nothing and the one new
    // Chinese face must raise it by exactly one.
    const int count = fonts.FaceCount();
    EXPECT_EQ(fonts.PrimaryFace("ja-JP"), ja);
    EXPECT_EQ(fonts.PrimaryFace("ja"), ja);
    // The CJK families share one collection file but are distinct faces inside it.
    const int sc = fonts.PrimaryFace("zh-Hans");
    EXPECT_NE(sc, ja);
    EXPECT_EQ(fonts.Info(sc).path, fonts.Info(ja).path);
    EXPECT_NE(fonts.Info(sc).index, fonts.Info(ja).index);
    EXPECT_EQ(fonts.FaceCount(), count + 1);
}

TEST(FontLibrary, MissingFamilyLogsOneLineAndFallsBack) {
    FontLibrary fonts;
    // Neither family exists, so the lookup has to go past the whole list to the last-resort font.
    fonts.SetFamilies("xx", {"Tiptoe Imaginary Sans", "Tiptoe Imaginary Serif"});
    // The warning is expected, so keep it out of the test output. The echo is turned back on
    // before the first ASSERT, because a failing ASSERT leaves the function at once and would keep
    // it off for later tests.
    Log::SetEchoToStderr(false);
    Log::ClearTail();
    const int face = fonts.PrimaryFace("xx");
    fonts.PrimaryFace("xx");
    fonts.PrimaryFace("xx");
    Log::SetEchoToStderr(true);
    ASSERT_GE(face, 0);
    EXPECT_EQ(fonts.Info(face).family, "DejaVu Sans");
    EXPECT_EQ(Log::Count("text: font 'Tiptoe Imaginary Sans' for language 'xx' is not installed; "
                         "using 'DejaVu Sans'"),
              1u);
    // Three lookups and two missing families still give a single line, which names the first
    // family.
    EXPECT_EQ(Log::Tail().size(), 1u);
}

TEST(FontLibrary, FallbackFindsAFacePerCharacter) {
    FontLibrary& fonts = FontLibrary::Shared();
    const struct {
        char32_t c;
        const char* language;
        const char* familyPrefix;
    } cases[] = {
        {U'こ', "en", "Noto Sans CJK"},
        {U'م', "en", "Noto Sans Arabic"},
        {U'A', "ar", "Noto Sans"},
        {U'世', "zh-Hant", "Noto Sans CJK TC"},
    };
    for (const auto& c : cases) {
        const int face = fonts.FaceForCharacter(c.c, c.language);
        ASSERT_GE(face, 0) << c.language;
        // A prefix is enough where several families would do: "Noto Sans" also accepts "Noto Sans
        // Arabic" for the Latin letter. The traditional Chinese row names its full family, because
        // the language must pick among the CJK variants that share the character.
        EXPECT_TRUE(fonts.Info(face).family.starts_with(c.familyPrefix))
            << c.language << ": " << fonts.Info(face).family;
        EXPECT_TRUE(fonts.HasGlyph(face, c.c));
    }
    // The weight asked for must survive the fallback to another family.
    const int bold = fonts.FaceForCharacter(U'こ', "en", true);
    ASSERT_GE(bold, 0);
    EXPECT_TRUE(fonts.Info(bold).bold);
    EXPECT_EQ(fonts.FaceForCharacter(0x10FFFD, "en"), -1);  // private use: nobody has it
}

TEST(FontLibrary, MetricsScaleWithPixelSize) {
    FontLibrary& fonts = FontLibrary::Shared();
    const int face = fonts.PrimaryFace("en");
    const FaceMetrics small = fonts.Metrics(face, 16.0f);
    const FaceMetrics large = fonts.Metrics(face, 32.0f);
    EXPECT_GT(small.ascender, 0.0f);
    // The descender is a positive distance below the baseline, so it adds to the ascender to give
    // the least line height.
    EXPECT_GT(small.descender, 0.0f);
    EXPECT_GE(small.lineHeight, small.ascender + small.descender);
    EXPECT_NEAR(large.lineHeight, 2.0f * small.lineHeight, 0.01f);
    // An invalid index yields null instead of a native face.
    EXPECT_EQ(fonts.NativeFace(-1, 16.0f), nullptr);
    EXPECT_NE(fonts.NativeFace(face, 16.0f), nullptr);
}

}  // namespace
}  // namespace engine
