// The first-run flow of the real executable from a fresh data directory, pressed through by
// name as a finger would, with the device's clock and installer fixed by a platform file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "e2e/RunTiptoe.h"
#include "e2e/SaveDb.h"
#include "e2e/SnapshotQuery.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The title takes taps 0.75 s after "MainGame" loads, which follows the 2.16 s splash.
const char* const kOtherRegions =
    "3.20 tap @TitleButton\n"
    "3.60 tap @CountryOtherButton\n"
    "3.80 tap @CountryNextButton\n"
    "4.10 tap @TermsAgreeButton\n"
    "4.40 tap @PrivacyConfirmButton\n";
// A US resident whose state and birth date are already on the drums (seeded in the store).
const char* const kUnitedStates =
    "3.20 tap @TitleButton\n"
    "3.60 tap @CountryUSButton\n"
    "3.80 tap @CountryNextButton\n"
    "4.10 tap @StateNextButton\n"
    "4.40 tap @BirthDayNextButton\n"
    "4.70 tap @TermsAgreeButton\n"
    "5.00 tap @PrivacyConfirmButton\n";

// What a flow run leaves behind. The data directory stays on disk after the process ends, so
// Stored can still query its store.
struct FlowRun {
    fs::path dir;
    e2e::RunResult result;
    json snap;  ///< at the end of the run
};

// Writes the tap script and the device description into a fresh directory, runs the executable on
// them and loads one snapshot taken 0.1 s before the end. The exit status is not checked here, so
// each caller asserts it first. Any tap a caller wants reflected in `snap` has to fall before
// `seconds - 0.1`: with 5.5 the snapshot is at 5.4, after a tap at 4.90.
FlowRun RunFlow(const std::string& name, const std::string& script, const std::string& platform,
            const std::vector<e2e::StoredValue>& seed, double seconds) {
    FlowRun run;
    run.dir = e2e::FreshDir("firstrun-" + name);
    // With no seed, SeedStore is not called at all, so the executable starts without a store
    // prepared by the test.
    if (!seed.empty()) {
        // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a FlowRun.
        EXPECT_TRUE(e2e::SeedStore(run.dir, seed));
    }
    std::ofstream(run.dir / "in.txt") << script;
    std::ofstream(run.dir / "device.json") << platform;
    run.result = e2e::RunTiptoe("--headless --seconds " + std::to_string(seconds) + " --data-dir " +
                                run.dir.string() + " --input " + (run.dir / "in.txt").string() +
                                " --platform " + (run.dir / "device.json").string() +
                                " --snapshot " + std::to_string(seconds - 0.1) + " " +
                                (run.dir / "snap.json").string());
    std::ifstream in(run.dir / "snap.json");
    // With exceptions off, a missing or broken snapshot gives a discarded value instead of
    // throwing.
    run.snap = json::parse(in, nullptr, false);
    return run;
}

// The text stored under `key`, read after the run. The marker for a missing key keeps it distinct
// from an empty value and shows up plainly in a failure message.
std::string Stored(const FlowRun& run, const std::string& key) {
    return e2e::StoredText(run.dir, key).value_or("<absent>");
}

using e2e::Shown;

}  // namespace

TEST(FirstRunTest, OtherRegionsAgreeThenTheNextTitleTapStartsPlay) {
    // The title button is tapped twice: at 3.20 it opens the flow, and at 4.90, half a second
    // after the privacy page is confirmed, it starts play.
    const FlowRun run = RunFlow("other", std::string(kOtherRegions) + "4.90 tap @TitleButton\n",
                            R"({"now": "2026-03-10T12:00:00Z", "timeZone": 0})", {}, 5.5);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_EQ(Stored(run, "AdvertisingStatus"), "2");
    EXPECT_EQ(Stored(run, "AgreementTermsNo"), "1");
    EXPECT_EQ(Stored(run, "Country"), "221");
    EXPECT_EQ(Stored(run, "TermsAppVersion1"), "1.0.0");
    EXPECT_EQ(Stored(run, "LatestTermsDate1"), Stored(run, "LatestTermsDate"));
    // Needed beside the comparison above, which would also hold if both dates were missing, since
    // both would read "<absent>".
    EXPECT_NE(Stored(run, "LatestTermsDate"), "<absent>");
    EXPECT_TRUE(Shown(run.snap, "RetryButton")) << "play has started";
    EXPECT_FALSE(Shown(run.snap, "UserInitialSettings"));
}

// The birth date is seeded, so the script only presses Next on the drums and each case varies just
// the date, the clock and the installer name.
TEST(FirstRunTest, AdvertisingStatusOfAUnitedStatesResidentFollowsTheAgeOnTheDay) {
    struct Case {
        const char* name;
        const char* now;
        int born[3];
        const char* installer;
        const char* expected;
    };
    // The expected status changes from 0 to 2 on the sixteenth birthday itself. Born 2010-03-10,
    // the resident is 16 on 2026-03-10 and gets 2; born a day later, still 15 and gets 0. Someone
    // born on 2008-02-29 is 15 on 2024-02-28 and 16 the next day. The last case is 26 years old,
    // yet the installer name "dev-build" alone brings the status to 0.
    const Case cases[] = {
        {"15", "2026-03-10T12:00:00Z", {2011, 1, 1}, "", "0"},
        {"birthday-today", "2026-03-10T12:00:00Z", {2010, 3, 10}, "", "2"},
        {"birthday-tomorrow", "2026-03-10T12:00:00Z", {2010, 3, 11}, "", "0"},
        {"leap-day-before", "2024-02-28T12:00:00Z", {2008, 2, 29}, "", "0"},
        {"leap-day", "2024-02-29T12:00:00Z", {2008, 2, 29}, "", "2"},
        {"dev-installer", "2026-03-10T12:00:00Z", {2000, 1, 1}, "dev-build", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string platform = std::string(R"({"now": ")") + c.now +
                                     R"(", "timeZone": 0, "installerName": ")" + c.installer + "\"}";
        // The last tap of the script is at 5.00, so a run of 5.4 s leaves 0.4 s for the end of the
        // flow to be stored.
        const FlowRun run = RunFlow(c.name, kUnitedStates, platform,
                                {{"USState", 5}, {"BirthdayYear", c.born[0]},
                                 {"BirthdayMonth", c.born[1]}, {"BirthdayDay", c.born[2]}},
                                5.4);
        ASSERT_EQ(run.result.status, 0) << run.result.output;
        EXPECT_EQ(Stored(run, "AdvertisingStatus"), c.expected);
        // The United States button leads to 42, where the other-regions button in the test above
        // leads to 221.
        EXPECT_EQ(Stored(run, "Country"), "42");
        EXPECT_EQ(Stored(run, "USState"), "5");
        EXPECT_EQ(Stored(run, "BirthdayYear"), std::to_string(c.born[0]));
    }
}

TEST(FirstRunTest, AStateChosenOnTheDrumIsSavedAndLogged) {
    // Drag the state drum up by about twelve rows and let it settle.
    const std::string script =
        "3.20 tap @TitleButton\n3.60 tap @CountryUSButton\n3.80 tap @CountryNextButton\n"
        "4.20 down 360 680\n4.25 move 360 700\n4.30 move 360 760\n4.35 move 360 820\n"
        "4.40 move 360 880\n4.45 move 360 940\n4.50 up\n"
        "6.50 tap @StateNextButton\n6.80 tap @BirthDayNextButton\n7.10 tap @TermsAgreeButton\n"
        "7.40 tap @PrivacyConfirmButton\n";
    // No seed here: both drums start where the flow puts them. The drag covers 260 pixels in 0.25
    // s and ends at 4.50, which leaves the drum two seconds to come to rest before Next is tapped
    // at 6.50.
    const FlowRun run = RunFlow("drum", script, R"({"now": "2026-03-10T12:00:00Z"})", {}, 7.8);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    const std::string state = Stored(run, "USState");
    // Must stop the test here, because std::stoi below throws on "<absent>".
    ASSERT_NE(state, "<absent>");
    EXPECT_GT(std::stoi(state), 0);
    // The row the drum stops on is not fixed by the test, so the log is compared with whatever
    // number was stored: 12 in the store needs "Set USState:12" in the output.
    EXPECT_NE(run.result.output.find("Set USState:" + state), std::string::npos) << run.result.output;
    EXPECT_EQ(Stored(run, "AdvertisingStatus"), "2") << "born 2000-01-01";
}

// A fresh data directory takes the device's language through the definition's language table:
// the flow's pages show it and the end of the flow stores it; an unknown language reads English
// (US), and a stored one wins over the device.
TEST(FirstRunTest, TheFirstStartSpeaksTheSystemLanguageAndStoresIt) {
    // Each case checks the language twice, by a label seen during the flow and by the number
    // stored after it. In the last case the store says 4 and the device says Japanese, and the
    // page must still be German.
    const struct {
        const char* name;
        const char* language;
        std::optional<int> stored;
        const char* next;  ///< the country page's Next label
        const char* saved;
    } cases[] = {
        {"ja", "ja-JP", std::nullopt, "次へ", "0"},
        {"de", "de-DE", std::nullopt, "Weiter", "4"},
        {"ar", "ar-EG", std::nullopt, "التالي", "15"},
        {"unknown", "tlh", std::nullopt, "Next", "1"},
        {"stored", "ja-JP", 4, "Weiter", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = e2e::FreshDir(std::string("firstrun-language-") + c.name);
        // Only a case with a stored language gets a store in advance; the others have to take
        // theirs from the device file.
        if (c.stored) {
            ASSERT_TRUE(e2e::SeedStore(dir, {{"Language", *c.stored}}));
        }
        std::ofstream(dir / "in.txt") << kOtherRegions;
        std::ofstream(dir / "device.json")
            << R"({"now": "2026-03-10T12:00:00Z", "language": ")" << c.language << "\"}";
        // RunFlow does not fit here, since its snapshot near the end would come after the flow's
        // last tap at 4.40. This one is taken at 3.7, between the choice of region at 3.60 and the
        // Next tap at 3.80, while the country page is up. The run then goes on to 4.8 so that the
        // flow finishes and stores the language.
        const e2e::RunResult result = e2e::RunTiptoe(
            "--headless --seconds 4.8 --data-dir " + dir.string() + " --input " +
            (dir / "in.txt").string() + " --platform " + (dir / "device.json").string() +
            " --snapshot 3.7 " + (dir / "page.json").string());
        ASSERT_EQ(result.status, 0) << result.output;
        std::ifstream in(dir / "page.json");
        const json page = json::parse(in, nullptr, false);
        const json* label = e2e::FindObject(page, "SelectCountryPage/CountryNextButton/Label");
        ASSERT_NE(label, nullptr);
        // Stays empty if the label has no Text component, which fails the comparison because each
        // expected label has text.
        std::string text;
        for (const auto& component : (*label)["components"])
            if (component["type"] == "Text") text = component["text"];
        EXPECT_EQ(text, c.next);
        EXPECT_EQ(e2e::StoredText(dir, "Language").value_or("<absent>"), c.saved);
    }
}
