// Platform files as the host reads them, and the devices they install.
#include "app/host/PlatformFile.h"

#include <gtest/gtest.h>

#include "engine/platform/Calendar.h"
#include "engine/platform/HeadlessVibrator.h"
#include "engine/platform/SystemServices.h"
#include "engine/platform/Vibrator.h"

using namespace tiptoe;

namespace {

// The cast to whole seconds drops the fraction, which is why the .999 row below compares equal to
// 0.
int64_t UnixSeconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

TEST(PlatformFileTest, InstantsNeedAZoneAndARealDate) {
    // The first three rows are one instant written in three zones: 19:00 at +09:00 and 05:30 at
    // -04:30 are both 10:00 UTC. No accepted row lies before 1970, which leaves negative numbers
    // free to mark a refusal.
    const struct {
        const char* text;
        int64_t unix;  ///< -1: refused
    } table[] = {
        {"2026-02-28T10:00:00Z", 1772272800},
        {"2026-02-28T19:00:00+09:00", 1772272800},
        {"2026-02-28T05:30:00-04:30", 1772272800},
        {"1970-01-01T00:00:00.999Z", 0},  // fractions are kept, below the second
        {"2024-02-29T00:00:00Z", 1709164800},
        {"2026-02-29T00:00:00Z", -1},  // not a leap year
        {"2026-02-28T10:00:00", -1},   // no zone
        {"2026-02-28 10:00:00Z", -1},
        {"2026-13-01T00:00:00Z", -1},
        {"2026-02-28T24:00:00Z", -1},
        {"9999-01-01T00:00:00Z", -1},  // past what the clock can hold
        {"2026-02-28T10:00:00Zjunk", -1},
        {"", -1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        const auto instant = ParseInstant(row.text);
        if (row.unix < 0) {
            EXPECT_FALSE(instant);
        } else {
            // Must stop the test on a refusal, as the next line dereferences the instant.
            ASSERT_TRUE(instant);
            EXPECT_EQ(UnixSeconds(*instant), row.unix);
        }
    }
}

TEST(PlatformFileTest, SettingsInstallAFixedDevice) {
    std::string error;
    const auto settings = ParsePlatformFile(
        R"({"now": "2026-07-01T12:00:00Z", "timeZone": "Europe/Berlin", "culture": "de-DE",
            "language": "ja-JP", "installerName": "dev-store", "canVibrate": false})",
        "device.json", error);
    ASSERT_TRUE(settings) << error;
    // Installs the device for the whole process, so the services are fetched only after this call.
    ApplyPlatformSettings(*settings);
    engine::SystemServices& system = engine::SystemServices::Current();
    // This is the file's "now", 2026-07-01T12:00:00Z, in Unix seconds; the real clock plays no
    // part.
    EXPECT_EQ(UnixSeconds(system.NowUtc()), 1782907200);
    // The named zone keeps its daylight saving: +2 h in July, +1 h in January.
    EXPECT_EQ(system.ZoneOffsetMinutesAt(system.NowUtc()), 120);
    // The offset depends on the instant asked about, not on the device's current time, so January
    // gives winter time although "now" is in July.
    EXPECT_EQ(system.ZoneOffsetMinutesAt(*ParseInstant("2026-01-15T12:00:00Z")), 60);
    // The comma comes from the German culture, while the next line shows the language being taken
    // from its own key.
    EXPECT_EQ(system.GetCulture().decimalSeparator, ",");
    EXPECT_EQ(system.SystemLanguage(), "Japanese") << "the language is not the culture's";
    EXPECT_EQ(system.InstallerName(), "dev-store");
    EXPECT_FALSE(engine::Vibrator::Current().CanVibrate());

    // An empty file is the headless default: UTC, English, a device that can vibrate.
    ApplyPlatformSettings(*ParsePlatformFile("{}", "empty.json", error));
    // Current() is asked again instead of reusing the reference from above, because the second
    // install may have replaced the object it refers to.
    EXPECT_EQ(engine::SystemServices::Current().ZoneOffsetMinutesAt(
                  *ParseInstant("2026-07-01T12:00:00Z")),
              0);
    EXPECT_EQ(engine::SystemServices::Current().GetCulture().name, "en-US");
    EXPECT_EQ(engine::SystemServices::Current().SystemLanguage(), "English");
    EXPECT_TRUE(engine::Vibrator::Current().CanVibrate());
    // The current services outlive this test; without these two calls the last installed device
    // would carry over into whichever test runs next in the process.
    engine::SystemServices::SetCurrent(nullptr);
    engine::Vibrator::SetCurrent(nullptr);
}

TEST(PlatformFileTest, BadValuesNameTheFileAndTheKey) {
    // Each text is valid JSON with one bad value: a number out of range or not whole, a wrong
    // type, or a malformed or empty tag. The last row holds a plausible Unix time, yet "now" is
    // still refused because it is a number and not a written instant.
    for (auto [text, expected] : std::initializer_list<std::pair<const char*, const char*>>{
             {R"({"timeZone": 2000})", "\"timeZone\" expects"},
             {R"({"timeZone": 1.5})", "\"timeZone\" expects"},
             {R"({"installerName": 7})", "\"installerName\" expects a string"},
             {R"({"language": "de DE"})", "\"language\" expects a language tag"},
             {R"({"language": ""})", "\"language\" expects a language tag"},
             {R"({"now": 1772272800})", "\"now\" expects"},
         }) {
        std::string error;
        EXPECT_FALSE(ParsePlatformFile(text, "device.json", error));
        // The prefix is matched at position 0 and the key's part anywhere after it, so the message
        // must name the file first and then the key at fault.
        EXPECT_EQ(error.rfind("tiptoe: platform file 'device.json': ", 0), 0u) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}
