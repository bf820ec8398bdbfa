// The SDK settings file: what each key gives, and that a bad value is named by its key in one
// line, never shown, and counts as absent.
#include "engine/platform/SdkSettings.h"

#include <fstream>

#include "ScratchDir.h"

namespace {

using engine::SdkSettings;

// Writes small JSON files into a scratch directory, loads them through SdkSettings::Load and
// checks the settings together with the log. A good file and an absent one must log nothing, while
// a bad one must log exactly one line and leave the defaults in place.
const std::string kKey = std::string(80, 'a') + "B-_9zZ";  // 86 characters

class SdkSettingsTest : public ::testing::Test {
protected:
    SdkSettings LoadText(const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before Load reads it. Each call overwrites the previous file.
        std::ofstream(dir / "sdk-settings.json") << text;
        return SdkSettings::Load(dir / "sdk-settings.json");
    }
    engine::test::ScratchDir dir;
    engine::test::QuietLog log;
};

TEST_F(SdkSettingsTest, AFullFileGivesEverySetting) {
    const SdkSettings s = LoadText(R"({"attributionEndpoint": "https://c.example/events",
        "appSecretAndroid": [1, -2, 3, 4, 9223372036854775807], "appSecretIOS": [5, 6, 7, 8, 9],
        "adSdkKey": ")" + kKey + R"(", "houseAdFillRate": 0.25, "houseAdFailureCode": -1009})");
    EXPECT_TRUE(s.fileFound);
    EXPECT_EQ(s.attributionEndpoint, "https://c.example/events");
    ASSERT_TRUE(s.appSecretAndroid);
    // The largest 64-bit value would be rounded if the number passed through a double.
    EXPECT_EQ((*s.appSecretAndroid)[4], INT64_MAX);
    EXPECT_EQ((*s.appSecretIOS)[0], 5);
    EXPECT_EQ(s.adSdkKey, kKey);
    EXPECT_DOUBLE_EQ(s.houseAdFillRate, 0.25);
    EXPECT_EQ(s.houseAdFailureCode, -1009);
    EXPECT_EQ(log.Lines(), 0u);
}

TEST_F(SdkSettingsTest, AMissingFileIsNoSettingsAndNoLine) {
    const SdkSettings s = SdkSettings::Load(dir / "absent.json");
    EXPECT_FALSE(s.fileFound);
    EXPECT_FALSE(s.appSecretAndroid);
    EXPECT_TRUE(s.adSdkKey.empty());
    EXPECT_EQ(log.Lines(), 0u);
}

TEST_F(SdkSettingsTest, BadValuesAreNamedByKeyNeverShownAndIgnored) {
    struct Case {
        std::string json, key;
    };
    // Each file holds a single fault: a key too short, a key of 87 characters ending in '!', four
    // numbers in place of five, a number above INT64_MAX, text among numbers, a file: address, and
    // a rate of 2.
    const Case cases[] = {
        {R"({"adSdkKey": "secretvalue-too-short"})", "adSdkKey"},
        {R"({"adSdkKey": ")" + kKey + "!" + R"("})", "adSdkKey"},
        {R"({"appSecretAndroid": [1, 2, 3, 4]})", "appSecretAndroid"},
        {R"({"appSecretIOS": [1, 2, 3, 4, 18446744073709551615]})", "appSecretIOS"},
        {R"({"appSecretIOS": [1, 2, "secretvalue", 4, 5]})", "appSecretIOS"},
        {R"({"attributionEndpoint": "file:///secretvalue"})", "attributionEndpoint"},
        {R"({"houseAdFillRate": 2})", "houseAdFillRate"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the one line found belongs to it.
        engine::Log::ClearTail();
        const SdkSettings s = LoadText(c.json);
        ASSERT_EQ(engine::Log::Tail().size(), 1u) << c.json;
        const std::string line = engine::Log::Tail()[0];
        EXPECT_NE(line.find("\"" + c.key + "\""), std::string::npos) << line;
        EXPECT_EQ(line.find("secretvalue"), std::string::npos) << line;
        // All settings are checked in every case: the bad one must fall back and the others were
        // never given.
        EXPECT_TRUE(s.adSdkKey.empty());
        EXPECT_FALSE(s.appSecretAndroid || s.appSecretIOS);
        EXPECT_TRUE(s.attributionEndpoint.empty());
        EXPECT_DOUBLE_EQ(s.houseAdFillRate, 1.0);
    }
    engine::Log::ClearTail();
    // Text that does not parse has no key to name, so only the single line and the hidden content
    // are checked.
    LoadText("{not json secretvalue");
    ASSERT_EQ(engine::Log::Tail().size(), 1u);
    EXPECT_EQ(engine::Log::Tail()[0].find("secretvalue"), std::string::npos);
}

}  // namespace
