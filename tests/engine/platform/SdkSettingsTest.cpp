// The SDK settings file: what each key gives, and that a bad value is named by its key in one
// line, never shown, and counts as absent.
#include "engine/platform/SdkSettings.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "ScratchDir.h"

namespace {

using engine::SdkSettings;

// The tail mixes upper case, digits, hyphen and underscore into the run of 'a', so an accepted key
// proves more than lower-case letters. Adding "!" gives 87 characters and one from outside this
// set.
const std::string kKey = std::string(80, 'a') + "B-_9zZ";  // 86 characters

// Tests count log lines through `log`, which starts with an empty tail, so Lines() means lines
// since the test began or since the last ClearTail().
class SdkSettingsTest : public ::testing::Test {
protected:
    // Writes the text as the settings file, replacing what an earlier call left, and loads it. A
    // test can therefore call it repeatedly, as the loops below do.
    SdkSettings LoadText(const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it.
        std::ofstream(dir / "sdk-settings.json") << text;
        // Sets exactly 0600. With a common umask the new file would be readable by others, and the
        // line logged for that would upset the line counts.
        std::filesystem::permissions(
            dir / "sdk-settings.json",
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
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
    // Asserted rather than expected, because the next line dereferences the optional.
    ASSERT_TRUE(s.appSecretAndroid);
    // 9223372036854775807 has to arrive exactly; a detour through double would round it up to
    // 2^63, which no longer fits.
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
    // The bad array values are four numbers where five are accepted, 2^64-1, which exceeds a
    // signed 64-bit integer, and a string among numbers. Cases whose value can carry text hold the
    // marker "secretvalue", so a leak into the log can be searched for.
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
        engine::Log::ClearTail();
        const SdkSettings s = LoadText(c.json);
        ASSERT_EQ(engine::Log::Tail().size(), 1u) << c.json;
        const std::string line = engine::Log::Tail()[0];
        // The quotes are part of the search, so the key has to appear as a quoted name.
        EXPECT_NE(line.find("\"" + c.key + "\""), std::string::npos) << line;
        EXPECT_EQ(line.find("secretvalue"), std::string::npos) << line;
        // Each case sets a single key, so all the settings checked here must be at their defaults,
        // whichever key was bad.
        EXPECT_TRUE(s.adSdkKey.empty());
        EXPECT_FALSE(s.appSecretAndroid || s.appSecretIOS);
        EXPECT_TRUE(s.attributionEndpoint.empty());
        EXPECT_DOUBLE_EQ(s.houseAdFillRate, 1.0);
    }
    engine::Log::ClearTail();
    // Text that does not parse at all is held to the same rule: one line, without quoting the
    // input.
    LoadText("{not json secretvalue");
    ASSERT_EQ(engine::Log::Tail().size(), 1u);
    EXPECT_EQ(engine::Log::Tail()[0].find("secretvalue"), std::string::npos);
}

TEST_F(SdkSettingsTest, OnlyASmallRegularFileIsReadAndAnythingElseIsOneLine) {
    // A FIFO once blocked the start for ever, and /dev/zero read until memory ran out.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // The link leads to a character device, so the expected refusal depends on the type of the
    // target, not of the link.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    std::filesystem::create_directory(dir / "folder.json");
    // Valid JSON of 23 + 65536 + 1 = 65560 bytes, 24 over the limit. Were it parsed, the rate
    // would be 0.5 instead of the expected default 1.0.
    std::ofstream(dir / "big.json")
        << "{\"houseAdFillRate\": 0.5" << std::string(64 * 1024, ' ') << "}";
    struct Case {
        const char* file;
        const char* says;
    };
    for (const Case& c :
         {Case{"fifo.json", "not a regular file"}, Case{"zero.json", "not a regular file"},
          Case{"folder.json", "a directory, not a file"}, Case{"big.json", "larger than 64 KiB"}}) {
        engine::Log::ClearTail();
        const auto started = std::chrono::steady_clock::now();
        const SdkSettings s = SdkSettings::Load(dir / c.file);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.file;
        EXPECT_FALSE(s.fileFound) << c.file;
        EXPECT_DOUBLE_EQ(s.houseAdFillRate, 1.0) << c.file;
        ASSERT_EQ(engine::Log::Tail().size(), 1u) << c.file;
        EXPECT_EQ(engine::Log::Count(std::string(c.file) + ": " + c.says +
                                     "; starting without the SDK settings"),
                  1u)
            << engine::Log::Tail()[0];
    }
}

TEST_F(SdkSettingsTest, UnknownAndDuplicateKeysAreNamedInOneLine) {
    const SdkSettings misspelt =
        LoadText(R"({"attributionEndpont": "https://c.example/events", "houseAdFillRate": 0.5})");
    EXPECT_TRUE(misspelt.attributionEndpoint.empty());
    EXPECT_DOUBLE_EQ(misspelt.houseAdFillRate, 0.5) << "the known keys still count";
    ASSERT_EQ(log.Lines(), 1u);
    EXPECT_EQ(engine::Log::Count("unknown key \"attributionEndpont\"; ignored"), 1u)
        << engine::Log::Tail()[0];

    engine::Log::ClearTail();
    const SdkSettings twice = LoadText(R"({"houseAdFillRate": 0.5, "houseAdFillRate": 0.25})");
    // A duplicate key rejects the whole file, so fileFound is false although the file exists, and
    // the rate is neither 0.5 nor 0.25 but the default.
    EXPECT_FALSE(twice.fileFound) << "which of the two was meant is anybody's guess";
    EXPECT_DOUBLE_EQ(twice.houseAdFillRate, 1.0);
    ASSERT_EQ(log.Lines(), 1u);
    EXPECT_EQ(engine::Log::Count("found 'houseAdFillRate' twice"), 1u) << engine::Log::Tail()[0];
}

TEST_F(SdkSettingsTest, TheEndpointSchemeIsCaseInsensitiveAndControlCharactersAreRefused) {
    // The scheme is compared without regard to case, but the address is kept as written, not
    // lowered.
    EXPECT_EQ(LoadText(R"({"attributionEndpoint": "HTTP://c.example/events"})").attributionEndpoint,
              "HTTP://c.example/events");
    EXPECT_EQ(LoadText(R"({"attributionEndpoint": "Https://c.example/e"})").attributionEndpoint,
              "Https://c.example/e");
    EXPECT_EQ(log.Lines(), 0u);
    for (const char* json : {R"({"attributionEndpoint": "https://c.example/e\nX-secretvalue: 1"})",
                             R"({"attributionEndpoint": "https://c.example/\u0001secretvalue"})",
                             R"({"attributionEndpoint": "https://c.example/\u007fsecretvalue"})"}) {
        engine::Log::ClearTail();
        EXPECT_TRUE(LoadText(json).attributionEndpoint.empty()) << json;
        ASSERT_EQ(log.Lines(), 1u) << json;
        EXPECT_EQ(engine::Log::Count("\"attributionEndpoint\": expected an address without control "
                                     "characters; ignored"),
                  1u)
            << engine::Log::Tail()[0];
        EXPECT_EQ(engine::Log::Count("secretvalue"), 0u);
    }
}

TEST_F(SdkSettingsTest, AFileOthersCanReadIsSaidInOneLineAndStillUsed) {
    // Written directly because LoadText would set the mode to 0600.
    std::ofstream(dir / "sdk-settings.json") << R"({"houseAdFillRate": 0.5})";
    // Group and others are tried separately: either read bit alone is enough for the line.
    for (const std::filesystem::perms extra :
         {std::filesystem::perms::group_read, std::filesystem::perms::others_read}) {
        std::filesystem::permissions(
            dir / "sdk-settings.json",
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | extra);
        engine::Log::ClearTail();
        EXPECT_DOUBLE_EQ(SdkSettings::Load(dir / "sdk-settings.json").houseAdFillRate, 0.5);
        ASSERT_EQ(log.Lines(), 1u);
        EXPECT_EQ(engine::Log::Count("other users of this machine can read the SDK settings; run "
                                     "chmod 600 on it"),
                  1u);
    }
    // 0400 is stricter than 0600 and gives no line, so the check is about extra readers, not about
    // one exact mode.
    std::filesystem::permissions(dir / "sdk-settings.json", std::filesystem::perms::owner_read);
    engine::Log::ClearTail();
    SdkSettings::Load(dir / "sdk-settings.json");
    EXPECT_EQ(log.Lines(), 0u);
}

}  // namespace
