// The first-run texts: the sheets as authored, the language a label shows, and the one-line
// errors of a sheet that does not line up.
#include <filesystem>
#include <fstream>
#include <string>

#include "FirstRunFixture.h"
#include "common/settings/UserInitialSettingsDefine.h"
#include "common/settings/UserInitialSettingsSelectGlossaryText.h"
#include "engine/ui/Text.h"

namespace firstrun {
namespace {

using Define = UserInitialSettingsDefine;
using LocalisedTextsTest = FirstRunFixture;

// Guards the sheet against gaps and shifted rows. Rows are addressed by number, with the Glossary
// enum's order as the row order, so the size is asserted before the loop uses a row's index to
// look up its key name.
TEST_F(LocalisedTextsTest, GlossaryHasEveryKeyInEveryLanguageAndNoEnglishCopiesInOtherScripts) {
    auto define = Define::instance();
    ASSERT_NE(define, nullptr) << LogText();
    const auto& sheet = define->glossaryInfo().GlossarySheet;
    ASSERT_EQ(sheet.size(), 74u);
    // Languages written in another script than English: a cell equal to English is untranslated.
    const Define::SaveLanguage otherScripts[] = {
        Define::SaveLanguage::Japan,  Define::SaveLanguage::Greek,
        Define::SaveLanguage::Russian, Define::SaveLanguage::Arabic,
        Define::SaveLanguage::Korean, Define::SaveLanguage::Chinese_simple,
        Define::SaveLanguage::Chinese};
    for (size_t key = 0; key < sheet.size(); ++key) {
        SCOPED_TRACE(engine::EnumNames<Define::Glossary>::kNames[key]);
        const std::string& english = sheet[key].Text(static_cast<int32_t>(Define::SaveLanguage::English_us));
        EXPECT_FALSE(english.empty());
        // Max is the count of languages, not a language, so the loop stops before it. The numbers
        // are the same ones that s_language holds.
        for (int language = 0; language < static_cast<int>(Define::SaveLanguage::Max); ++language)
            EXPECT_FALSE(sheet[key].Text(language).empty()) << "language " << language;
        for (Define::SaveLanguage language : otherScripts)
            EXPECT_NE(sheet[key].Text(static_cast<int32_t>(language)), english)
                << "language " << static_cast<int>(language);
    }
    // Position matters in these lists as much as content: the flow saves a country as its row
    // number, 42 for the United States and 221 for the last row. A row inserted in the middle
    // would change what stored answers mean.
    EXPECT_EQ(define->usStateNames().size(), 58u);
    EXPECT_EQ(define->usStateNames()[48], "Washington, D.C.");
    ASSERT_EQ(define->countryInfo().CountryInfos.size(), 222u);
    EXPECT_EQ(define->countryInfo().CountryInfos[42].english, "United States");
    EXPECT_EQ(define->countryInfo().CountryInfos[221].Name(static_cast<int32_t>(Define::SaveLanguage::Japan)),
              "その他の国・地域");
}

TEST_F(LocalisedTextsTest, LabelsShowTheStoredLanguageAndEnglishForAnyOtherNumber) {
    auto define = Define::instance();
    ASSERT_NE(define, nullptr);
    const auto& next = define->glossaryInfo().GlossarySheet[static_cast<size_t>(Define::Glossary::Next)];
    struct Case {
        int language;
        std::string expected;
    };
    // 9 and 15 are languages of the sheet and show their own column; 20 and -1 lie outside it and
    // fall back to English.
    for (const Case& c : {Case{9, next.portuguese_brazil}, Case{20, next.english_us},
                          Case{-1, next.english_us}, Case{15, next.arabic}}) {
        SCOPED_TRACE(c.language);
        CommonSettingsSaveData::s_language = c.language;
        engine::GameObject& object = engine::GameObject::Create("Label");
        auto& text = object.AddComponent<engine::Text>();
        auto& label = object.AddComponent<UserInitialSettingsSelectGlossaryText>();
        label.SetGlossary(Define::Glossary::Next);
        // Called by hand because no frame runs here; the label writes into the Text on its own
        // object.
        label.Set();
        EXPECT_EQ(text.text(), c.expected);
        engine::Destroy(object);
    }
    // The cases above compare the label with the sheet, so this pins the sheet's own text, accent
    // included.
    EXPECT_EQ(next.portuguese_brazil, "Próximo");
}

TEST_F(LocalisedTextsTest, HiddenLabelsKeepTheirAuthoredTextWhenThePageStarts) {
    // Set before Open, because a page takes its language when it starts.
    CommonSettingsSaveData::s_language = 0;
    UserInitialSettingsManager& flow = Open();
    (void)flow;
    auto* title = Get<engine::Text>("Pages/SelectCountryPage/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "国・地域");
    // The lookup also finds objects on an inactive page. With language 0 the visible title is
    // Japanese, so English here shows that this label has not been touched.
    auto* hidden = Get<engine::Text>("Pages/AgreeTermsPage/Title");
    EXPECT_EQ(hidden->text(), "Terms of Use") << "a page never shown is not localised";
}

// Breaks a copy of the real sheet in one place per case, points the asset store at it and expects
// a null define and a single log line giving the path to the fault.
TEST(UserInitialSettingsSheets, ASheetThatDoesNotLineUpFailsWithOneLineNamingTheRow) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(TIPTOE_TEST_ASSET_DIR) / "LumoCommon/UserInitialSettingsDefine.json";
    std::ifstream in(source);
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* what;
        std::string from, to;
        std::string expected;
    };
    // The expected paths count from zero: GlossarySheet/13/0 is the key cell of the fourteenth
    // row, columns/1 the second column name.
    const Case cases[] = {
        {"a key out of order", "[\"Agree\",", "[\"Disagree\",",
         "/m_glossaryInfo/GlossarySheet/13/0: expected the key \"Agree\", found \"Disagree\""},
        {"a renamed column", "\"columns\": [\"key\", \"japan\"", "\"columns\": [\"key\", \"japanese\"",
         "/m_glossaryInfo/columns/1: expected the column \"japan\", found \"japanese\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string broken = json;
        const auto at = broken.find(c.from);
        // If the sheet's layout changes and the text to replace is not found, the test stops here
        // instead of loading an unbroken sheet.
        ASSERT_NE(at, std::string::npos);
        broken.replace(at, c.from.size(), c.to);
        // The process number keeps test processes running side by side out of each other's folder.
        const fs::path root = fs::temp_directory_path() / ("tiptoe-sheets-" + std::to_string(::getpid()));
        fs::create_directories(root / "LumoCommon");
        // The stream is a temporary, so the file is written out and closed before the sheet is
        // loaded.
        std::ofstream(root / "LumoCommon/UserInitialSettingsDefine.json") << broken;
        engine::Log::SetEchoToStderr(false);
        // Emptied so that the count of one below covers this load alone.
        engine::Log::ClearTail();
        engine::AssetStore::SetRoot(root.string());
        // The root alone is not enough: a sheet cached from an earlier load must go too, or this
        // case might not read its own file.
        engine::AssetStore::ClearCache();
        EXPECT_EQ(Define::instance(), nullptr);
        ASSERT_EQ(engine::Log::Tail().size(), 1u);
        EXPECT_NE(engine::Log::Tail().front().find(c.expected), std::string::npos)
            << engine::Log::Tail().front();
        fs::remove_all(root);
    }
    // Root, cache and echo are global, so they are put back for the tests that follow.
    engine::AssetStore::SetRoot(TIPTOE_TEST_ASSET_DIR);
    engine::AssetStore::ClearCache();
    engine::Log::SetEchoToStderr(true);
}

}  // namespace
}  // namespace firstrun
