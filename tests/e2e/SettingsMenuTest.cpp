// The settings menu of the real executable, opened from the header during play and pressed by
// name, with the settings seeded in save.db and the device fixed by a platform file.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/RunTiptoe.h"
#include "e2e/SaveDb.h"
#include "e2e/SnapshotQuery.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Play starts at the first title tap (the terms are agreed); the header's button opens the menu.
const char* const kOpenMenu = "3.20 tap @TitleButton\n3.60 tap @SystemButton\n";

// One finished run of the game. The directory is kept with the result so that a test can read
// save.db after the process has ended, or hand it to a second RunMenu call as `again`.
struct MenuRun {
    fs::path dir;
    e2e::RunResult result;
    json snap;  ///< at the end of the run
};

/// A user who agreed to the current terms, with `status` as the advertising status.
std::vector<e2e::StoredValue> Agreed(int status, std::vector<e2e::StoredValue> more = {}) {
    // `more` is taken by value, so the two rows are appended to the caller's extras. Keys are the
    // table's primary key: an extra that repeats AgreementTermsNo or AdvertisingStatus makes
    // SeedStore return false. The tests use 0 for disallowed, 1 for opted out and 2 for opted in.
    more.push_back({"AgreementTermsNo", 1});
    more.push_back({"AdvertisingStatus", status});
    return more;
}

/// Runs a fresh (or, with `again`, the same) data directory; the snapshot is taken at the end.
MenuRun RunMenu(const std::string& name, const std::string& script,
                const std::vector<e2e::StoredValue>& seed, double seconds,
                const std::string& platform = R"({"now": "2026-03-10T12:00:00Z", "timeZone": 0})",
                const fs::path& again = {}) {
    MenuRun run;
    // FreshDir wipes a directory of the same name made earlier by this process, so a repeated
    // `name` discards the earlier run's files. With `again` set, both `name` and `seed` go unused.
    run.dir = again.empty() ? e2e::FreshDir("menu-" + name) : again;
    // A second run must keep what the first one stored, and SeedStore's plain CREATE TABLE would
    // fail on a store that already has the table.
    if (again.empty()) {
        // EXPECT and not ASSERT, because gtest's fatal assertions only compile in functions
        // returning void.
        EXPECT_TRUE(e2e::SeedStore(run.dir, seed));
    }
    // The temporary stream closes at the end of the statement, so the script is on disk before the
    // game starts.
    std::ofstream(run.dir / "in.txt") << script;
    std::ofstream(run.dir / "device.json") << platform;
    // The snapshot comes 0.1 s before the run ends, so that it is written while the game still
    // runs. Script lines must fall before that moment to show in it: with 4.0 seconds it is taken
    // at 3.9, after the 3.60 tap that opens the menu.
    run.result =
        e2e::RunTiptoe("--headless --seconds " + std::to_string(seconds) + " --data-dir " +
                       run.dir.string() + " --input " + (run.dir / "in.txt").string() +
                       " --platform " + (run.dir / "device.json").string() + " --snapshot " +
                       std::to_string(seconds - 0.1) + " " + (run.dir / "snap.json").string());
    std::ifstream in(run.dir / "snap.json");
    // With exceptions off, a missing or broken snapshot gives a discarded value, in which
    // FindObject finds nothing. Tests check the exit status first, so that a failed run reports
    // its output.
    run.snap = json::parse(in, nullptr, false);
    return run;
}

// Integers come back as decimal text, so a switch that is off compares with "0". A missing row and
// a store that cannot be read both give "<absent>".
std::string Stored(const MenuRun& run, const std::string& key) {
    return e2e::StoredText(run.dir, key).value_or("<absent>");
}

using e2e::FindObject;
using e2e::Shown;

/// A reflected field of the first component of `type` on the named object.
json Field(const json& snap, const std::string& name, const std::string& type,
           const std::string& field) {
    // The name matches the end of an object's path, as FindObject does. A component of the right
    // type without the field is passed over for the next one.
    if (const json* o = FindObject(snap, name))
        for (const auto& c : (*o)["components"])
            if (c["type"] == type && c.contains(field)) return c[field];
    // JSON null equals neither false nor a string, so a missing object or field fails an EXPECT_EQ
    // against either and does not pass for a switch that is off.
    return nullptr;
}

std::vector<std::string> Recorded(const json& snap, const std::string& channel,
                                  const std::string& key) {
    // The result keeps the order of the snapshot's entries. An absent channel gives the same empty
    // list as one with nothing recorded.
    std::vector<std::string> out;
    if (snap.contains("platform") && snap["platform"].contains(channel))
        for (const auto& e : snap["platform"][channel]) out.push_back(e[key].get<std::string>());
    return out;
}

}  // namespace

TEST(SettingsMenuTest, TheMenuPausesTheGameAndItsCloseButtonOrEscapeResumesIt) {
    const MenuRun open = RunMenu("pause", kOpenMenu, Agreed(2), 4.0);
    ASSERT_EQ(open.result.status, 0) << open.result.output;
    EXPECT_EQ(open.snap["timeScale"], 0.0);
    EXPECT_TRUE(Shown(open.snap, "RegulationMenu/Pages/Top"));
    EXPECT_EQ(Field(open.snap, "GameName", "Text", "text"), "Tiptoe Tycoon");

    for (const char* close : {"4.00 tap @MenuCloseButton\n", "4.00 key Escape\n"}) {
        SCOPED_TRACE(close);
        // Both passes use the name "resume", so the second starts from a newly seeded directory.
        // The close at 4.00 comes due although the menu holds timeScale at 0, and the snapshot
        // follows at 4.4.
        const MenuRun closed = RunMenu("resume", std::string(kOpenMenu) + close, Agreed(2), 4.5);
        ASSERT_EQ(closed.result.status, 0) << closed.result.output;
        EXPECT_EQ(closed.snap["timeScale"], 1.0);
        // Shown is false for an absent object as well as an inactive one, so this holds whether
        // the menu is hidden or removed.
        EXPECT_FALSE(Shown(closed.snap, "RegulationMenu"));
        EXPECT_TRUE(Shown(closed.snap, "RetryButton")) << "play goes on";
    }
}

TEST(SettingsMenuTest, SoundOffIsWrittenAtOnceAndTheNextStartIsMuted) {
    const MenuRun first =
        RunMenu("sound", std::string(kOpenMenu) + "4.00 tap @SoundToggle\n", Agreed(2), 4.4);
    ASSERT_EQ(first.result.status, 0) << first.result.output;
    EXPECT_EQ(Stored(first, "IsSound"), "0");
    // The counterpart of the empty list below: it shows that taps do record clips while sound is
    // on, so silence in the second run means muting.
    EXPECT_FALSE(Recorded(first.snap, "sounds", "clip").empty()) << "taps sounded before";

    // The same taps on the first run's directory. The agreement seeded there is still stored, so
    // the title tap again leads to play, and the empty seed is ignored.
    const MenuRun second = RunMenu("sound", kOpenMenu, {}, 4.0, R"({"timeZone": 0})", first.dir);
    ASSERT_EQ(second.result.status, 0) << second.result.output;
    EXPECT_TRUE(Recorded(second.snap, "sounds", "clip").empty()) << "muted from the start";
    EXPECT_EQ(Field(second.snap, "SoundToggle", "Toggle", "isOn"), false);
    EXPECT_EQ(Field(second.snap, "VibrationToggle", "Toggle", "isOn"), true);
}

TEST(SettingsMenuTest, VibrationOffIsWritten) {
    const MenuRun run = RunMenu("vibration", std::string(kOpenMenu) + "4.00 tap @VibrationToggle\n",
                                Agreed(2), 4.4);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_EQ(Stored(run, "IsVibration"), "0");
    EXPECT_EQ(Stored(run, "IsSound"), "<absent>") << "opening the page writes nothing";
}

TEST(SettingsMenuTest, OptInOffWritesOptOutAndOnAgainWritesOptIn) {
    const std::string toPrivacy = std::string(kOpenMenu) + "4.00 tap @PrivacySettingButton\n";
    // The seeded status is 2, so one tap on the switch turns it off and should store 1. The second
    // run makes the same taps and brings it back to 2.
    const MenuRun off = RunMenu("optin", toPrivacy + "4.30 tap @OptInToggle\n",
                                Agreed(2, {{"AdId", std::string("9d1e-ad")}}), 4.7);
    ASSERT_EQ(off.result.status, 0) << off.result.output;
    EXPECT_EQ(Stored(off, "AdvertisingStatus"), "1");
    EXPECT_EQ(Field(off.snap, "AdjustId", "Text", "text"), "9d1e-ad");

    // The next start re-reads the status: the switch shows off, and on writes OptIn.
    const MenuRun on = RunMenu("optin", toPrivacy + "4.30 tap @OptInToggle\n", {}, 4.7,
                               R"({"timeZone": 0})", off.dir);
    ASSERT_EQ(on.result.status, 0) << on.result.output;
    EXPECT_EQ(Stored(on, "AdvertisingStatus"), "2");
}

TEST(SettingsMenuTest, OptOutLeavesAnEmptyIdentifierEmptyAndHidesItsCopyButton) {
    const MenuRun run = RunMenu(
        "optout", std::string(kOpenMenu) + "4.00 tap @PrivacySettingButton\n", Agreed(1), 4.4);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_TRUE(Shown(run.snap, "RegulationMenu/Pages/PrivacySetting"));
    EXPECT_EQ(Field(run.snap, "OptInToggle", "Toggle", "isOn"), false);
    EXPECT_FALSE(Shown(run.snap, "AdjustId"));
    EXPECT_FALSE(Shown(run.snap, "CopyButton"));
    // No AdId was seeded, so this also checks that showing the privacy page does not create one.
    EXPECT_EQ(Stored(run, "AdId"), "<absent>");
    EXPECT_EQ(Stored(run, "AdvertisingStatus"), "1");
}

TEST(SettingsMenuTest, DisallowedHidesThePrivacyEntry) {
    const MenuRun run = RunMenu("disallowed", kOpenMenu, Agreed(0), 4.0);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    // Shows that the menu's top page is open, so that the privacy button's absence is not just a
    // menu that failed to appear.
    EXPECT_TRUE(Shown(run.snap, "InquiryButton"));
    EXPECT_FALSE(Shown(run.snap, "PrivacySettingButton"));
    EXPECT_EQ(Stored(run, "AdvertisingStatus"), "0");
}

TEST(SettingsMenuTest, InquiryOpensTheFormInTheBrowserAndCopyPutsTheIdentifierOnTheClipboard) {
    const std::string script = std::string(kOpenMenu) +
                               "4.00 tap @InquiryButton\n"
                               "4.20 tap @PrivacySettingButton\n"
                               "4.50 tap @CopyButton\n";
    const MenuRun run =
        RunMenu("inquiry", script, Agreed(2, {{"AdId", std::string("6f1c-2a4e")}}), 4.9);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    const std::vector<std::string> urls = Recorded(run.snap, "openedUrls", "url");
    ASSERT_EQ(urls.size(), 1u);
    // Only the scheme and the end of the path are fixed; the host and anything between them may
    // vary.
    EXPECT_EQ(urls[0].rfind("https://", 0), 0u) << urls[0];
    const std::string path = "/games/inquiry/global/";
    EXPECT_EQ(urls[0].substr(urls[0].size() - path.size()), path);
    EXPECT_EQ(Recorded(run.snap, "clipboard", "text"), (std::vector<std::string>{"6f1c-2a4e"}));
}

TEST(SettingsMenuTest, TheLegalPageShowsTheAgreementMomentAsTheDeviceWritesIt) {
    // 2025-03-15 16:00:00, stored as a local moment (its UTC instant) and as one of no zone.
    const std::string local = "-8584595524854775808";
    // As 64-bit integers the two values differ by exactly 2^63, so only the top bit tells them
    // apart. The rest is the same count of 100 ns ticks from the start of year 1 to 16:00.
    const std::string unspecified = "638776512000000000";
    struct Case {
        const char* name;
        std::string stored;
        const char* platform;
        const char* shown;
    };
    // A local moment is converted from UTC: 16:00 becomes 12:00 in New York, already on daylight
    // time (UTC-4), and 17:00 in Berlin (UTC+1). One of no zone stays at 16:00 even with the
    // device in Tokyo. Text that is no number shows as a dash.
    const Case cases[] = {
        {"en-local", local, R"({"culture": "en-US", "timeZone": "America/New_York"})",
         "3/15/2025 12:00:00\u202FPM"},  // CLDR puts a narrow no-break space before PM
        {"de-local", local, R"({"culture": "de-DE", "timeZone": "Europe/Berlin"})",
         "15.03.2025 17:00:00"},
        {"de-unspecified", unspecified, R"({"culture": "de-DE", "timeZone": "Asia/Tokyo"})",
         "15.03.2025 16:00:00"},
        {"damaged", "16:00 yesterday", R"({"culture": "en-US"})", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuRun run =
            RunMenu(c.name, std::string(kOpenMenu) + "4.00 tap @DecreeButton\n",
                    Agreed(2, {{"LatestTermsDate", std::string(c.stored)}}), 4.4, c.platform);
        ASSERT_EQ(run.result.status, 0) << run.result.output;
        EXPECT_EQ(Field(run.snap, "AgreementDateTime", "Text", "text"), std::string(c.shown));
    }
}

TEST(SettingsMenuTest, TheLegalPageOpensItsDocumentsAndItsBackButtonReturnsToTheTop) {
    const std::string script = std::string(kOpenMenu) +
                               "4.00 tap @DecreeButton\n"
                               "4.20 tap @LicenseButton\n"
                               "4.40 tap @LicenseCloseButton\n"
                               "4.60 tap @TermsButton\n"
                               "4.80 tap @TermsCloseButton\n"
                               "5.00 tap @AddendumButton\n"
                               "5.20 tap @AddendumCloseButton\n"
                               "5.40 tap @DecreeBackButton\n";
    // Ending at 5.8 puts the snapshot at 5.7, after the back button's tap at 5.40.
    const MenuRun run = RunMenu("decree", script, Agreed(2), 5.8);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_TRUE(Shown(run.snap, "RegulationMenu/Pages/Top"));
    EXPECT_FALSE(Shown(run.snap, "RegulationMenu/Pages/Decree"));
}

TEST(SettingsMenuTest, EscapeStepsBackOneLayerAtATime) {
    // A document over the legal page, then the legal page, then the menu itself: each Escape
    // reaches only the front-most of the bound buttons.
    const std::string open = std::string(kOpenMenu) + "4.00 tap @DecreeButton\n4.20 tap @TermsButton\n";
    struct Case {
        int escapes;
        const char* shown;  ///< what the last Escape leaves on top
    };
    for (const Case& c : {Case{1, "RegulationMenu/Pages/Decree"}, Case{2, "RegulationMenu/Pages/Top"},
                          Case{3, "RetryButton"}}) {
        SCOPED_TRACE(c.escapes);
        std::string script = open;
        // Escapes fall at 4.4, 4.6 and 4.8, after the document opens at 4.20 and before the
        // snapshot at 5.1.
        for (int i = 0; i < c.escapes; ++i) script += std::to_string(4.4 + 0.2 * i) + " key Escape\n";
        const MenuRun run = RunMenu("escape", script, Agreed(2), 5.2);
        ASSERT_EQ(run.result.status, 0) << run.result.output;
        EXPECT_FALSE(Shown(run.snap, "TermsOfUsePage"));
        EXPECT_TRUE(Shown(run.snap, c.shown));
        // Time stays stopped while any layer of the menu remains; only the third Escape, which
        // closes the menu itself, resumes play.
        EXPECT_EQ(run.snap["timeScale"], c.escapes == 3 ? 1.0 : 0.0);
    }
}

TEST(SettingsMenuTest, ReturnPressesNextInTheFirstRunFlow) {
    const std::string script =
        "3.20 tap @TitleButton\n3.60 tap @CountryOtherButton\n3.80 key Return\n";
    // The empty seed still creates the table but holds no agreement, so the title tap leads to the
    // country page instead of play.
    const MenuRun run = RunMenu("return", script, {}, 4.2);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_TRUE(Shown(run.snap, "Pages/AgreeTermsPage"));
    EXPECT_FALSE(Shown(run.snap, "Pages/SelectCountryPage"));
}

namespace {

/// The colour at (x, y) of a PNG, y from the top; {-1, -1, -1} when unreadable.
std::array<int, 3> PixelAt(const fs::path& png, int x, int y) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &channels, 3);
    std::array<int, 3> c{-1, -1, -1};
    // Asking for 3 channels makes each pixel three bytes whatever the file holds: (560, 292) at
    // width 720 starts at byte 3 * (292 * 720 + 560) = 632400. Only the upper bounds are checked,
    // so x and y must not be negative.
    if (data && x < w && y < h)
        for (int i = 0; i < 3; ++i) c[i] = data[3 * (y * w + x) + i];
    stbi_image_free(data);
    return c;
}

bool Green(const std::array<int, 3>& c) {
    // Green must be bright and also lead both other channels: {60, 180, 90} passes with a lead of
    // 90, while white fails with a lead of 0. The {-1, -1, -1} of an unreadable picture fails too.
    return c[1] > 120 && c[1] - std::max(c[0], c[2]) > 40;
}

}  // namespace

TEST(SettingsMenuTest, TheSwitchesAreDrawnInTheStateTheyHold) {
    const fs::path dir = e2e::FreshDir("menu-drawn");
    ASSERT_TRUE(e2e::SeedStore(dir, Agreed(2)));
    std::ofstream(dir / "in.txt") << kOpenMenu << "4.10 tap @SoundToggle\n";
    const fs::path before = dir / "before.png", after = dir / "after.png";
    // RunMenu takes one snapshot and no pictures, so this test starts the game itself. The two
    // screenshots, at 4.0 and 4.4, stand on either side of the sound tap at 4.10.
    const e2e::RunResult run =
        e2e::RunTiptoe("--headless --seconds 4.6 --data-dir " + dir.string() + " --input " +
                           (dir / "in.txt").string() + " --screenshot 4.0 " + before.string() +
                           " --screenshot 4.4 " + after.string(),
                       "env -u DISPLAY -u WAYLAND_DISPLAY");
    ASSERT_EQ(run.status, 0) << run.output;
    // The switches' tracks on the 720 x 1280 frame: sound at y 292, vibration at y 392.
    EXPECT_TRUE(Green(PixelAt(before, 560, 292)));
    EXPECT_TRUE(Green(PixelAt(before, 560, 392)));
    EXPECT_FALSE(Green(PixelAt(after, 560, 292))) << "sound off shows its empty track";
    // Besides showing that the sound tap left vibration alone, this proves after.png was readable,
    // which the check for no green above could not tell.
    EXPECT_TRUE(Green(PixelAt(after, 560, 392)));
}
