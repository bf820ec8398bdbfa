// Every label of the first-run flow, the settings menu and the documents they open speaks the
// stored language: under each language other than English no label keeps its English (United
// States) text. Proper names, numbers and the documents' own texts are the exceptions, listed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/regulation/RegulationUIManager.h"
#include "common/regulation/RegulationUIText.h"
#include "common/settings/FirstRunFixture.h"
#include "common/settings/UserInitialSettingsDefine.h"
#include "engine/platform/ScratchDir.h"
#include "engine/ui/Text.h"

namespace {

using Save = CommonSettingsSaveData;
using Language = UserInitialSettingsDefine::SaveLanguage;

// Labels that are the same in every language, by the end of their path.
const char* const kSameInEveryLanguage[] = {
    "GameName",                    // the game's title
    "AgreementDateTime",           // a date, in the device's culture
    "AdjustId",                    // the advertising identifier
    "WebViewPage/TitleBar/Title",  // a web page's own title, as the page is written
    "Scroll/Viewport/Content",     // the documents' texts exist in English only
};

bool SameInEveryLanguage(const std::string& path) {
    for (const char* tail : kSameInEveryLanguage) {
        const std::string t = tail;
        if (path.size() >= t.size() && path.compare(path.size() - t.size(), t.size(), t) == 0)
            return true;
    }
    // Drum rows: state names and the numbers of dates.
    return path.find("Viewport/Content/") != std::string::npos;
}

// Slots of the flow's page table that it never opens.
bool NeverShown(const std::string& path) {
    for (const char* page : {"/SelectLanguagePage/", "/PrivacyPage_GDPR/", "/PrivacyPage_Japan/"})
        if (path.find(page) != std::string::npos) return true;
    return false;
}

class ScreenLanguagesTest : public firstrun::FirstRunFixture {
protected:
    /// Path to text of every label of both screens, as a player can reach them in `language`.
    std::map<std::string, std::string> Labels(Language language) {
        Save::s_language = static_cast<int32_t>(language);
        Save::s_advertisingStatus = Save::AdvertisingStatus::OptIn;
        Save::s_adId = "9d1e-ad";
        std::map<std::string, std::string> labels;

        UserInitialSettingsManager& firstRun = Open();
        for (int page : {2, 3, 4, 5, 8}) {  // every page the flow opens (1 is open already)
            firstRun.OpenAnotherPage(page);
            Run(1);
        }
        Collect(firstRun.gameObject(), labels);
        engine::Destroy(firstRun.gameObject());

        engine::GameObject* menuRoot = engine::Instantiate("Templates/LumoCommon/RegulationMenu");
        EXPECT_NE(menuRoot, nullptr) << LogText();
        auto* menu = menuRoot->GetComponent<RegulationUIManager>();
        menu->Play(nullptr);
        for (int page : {1, 2}) {
            Run(1);
            menu->OpenAnotherPage(page);
        }
        Run(1);
        Collect(*menuRoot, labels);
        engine::Destroy(*menuRoot);
        Run(1);
        return labels;
    }

    static void Collect(engine::GameObject& root, std::map<std::string, std::string>& out) {
        std::vector<engine::Text*> texts;
        root.GetComponentsInChildren(texts, true);
        for (engine::Text* text : texts) out[text->gameObject().path()] = text->text();
    }
};

}  // namespace

TEST_F(ScreenLanguagesTest, NoLabelStaysEnglishUnderAnotherLanguage) {
    const std::map<std::string, std::string> english = Labels(Language::English_us);
    ASSERT_GT(english.size(), 60u) << "both screens and their documents were built";
    for (int32_t number = 0; number < static_cast<int32_t>(Language::Max); ++number) {
        const auto language = static_cast<Language>(number);
        if (language == Language::English_us || language == Language::English_gb) continue;
        SCOPED_TRACE(UserInitialSettingsDefine::LanguageColumn(number));
        const std::map<std::string, std::string> labels = Labels(language);
        for (const auto& [path, text] : english) {
            if (text.empty() || SameInEveryLanguage(path) || NeverShown(path)) continue;
            EXPECT_NE(labels.at(path), text) << path;
        }
    }
    EXPECT_EQ(LogText(), "");
}

// The menu's sheet is checked as it loads, as the glossary is: a key out of place, a missing or
// renamed column, a short row or a blank cell fails the load with one line naming the cell.
TEST(RegulationUITextSheet, ASheetThatDoesNotLineUpFailsWithOneLineNamingTheCell) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(TIPTOE_ASSET_DIR) / "LumoCommon/RegulationUITextDefine.json";
    std::ifstream in(source);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        const char* what;
        std::string from, to, expected;
    } cases[] = {
        {"a key out of order", "[\"Sound\",", "[\"Volume\",",
         "/m_textSheet/1/0: expected the key \"Sound\", found \"Volume\""},
        {"a renamed column", "\"key\", \"japan\"", "\"key\", \"japanese\"",
         "/columns/1: expected the column \"japan\", found \"japanese\""},
        {"a blank cell", "\"Close\", \"閉じる\",", "\"Close\", \"\",",
         "/m_textSheet/7/1: expected the japan text, found none"},
        {"a short row", "\"Copy\", \"コピー\",", "\"Copy\",",
         "/m_textSheet/19: expected a row of 21 cells, found 20"},
    };
    const fs::path root = fs::temp_directory_path() / ("tiptoe-menu-sheet-" + std::to_string(::getpid()));
    fs::create_directories(root / "LumoCommon");
    engine::test::QuietLog log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string broken = json;
        const auto at = broken.find(c.from);
        ASSERT_NE(at, std::string::npos);
        broken.replace(at, c.from.size(), c.to);
        std::ofstream(root / "LumoCommon/RegulationUITextDefine.json") << broken;
        engine::Log::ClearTail();
        engine::AssetStore::SetRoot(root.string());
        engine::AssetStore::ClearCache();
        EXPECT_EQ(RegulationUITextDefine::instance(), nullptr);
        ASSERT_EQ(engine::Log::Tail().size(), 1u);
        EXPECT_NE(engine::Log::Tail().front().find(c.expected), std::string::npos)
            << engine::Log::Tail().front();
    }
    fs::remove_all(root);
    engine::AssetStore::SetRoot(TIPTOE_ASSET_DIR);
    engine::AssetStore::ClearCache();
}
