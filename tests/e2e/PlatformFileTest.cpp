// A platform file fixes a headless run's device, and the snapshot lists what the device was
// asked to do; a bad platform file stops the run at once with one line and status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/RunTiptoe.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// a run that reads it starts. A file already there is replaced.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// A missing or malformed file gives a discarded value and does not throw; is_discarded() tells.
nlohmann::json Read(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// Finds the first component of the given type over all objects, or nullptr when there is none. The
// pointer leads into snap, so snap must outlive it and stay unchanged, and callers check it before
// use.
const nlohmann::json* Component(const nlohmann::json& snap, const std::string& type) {
    for (const auto& o : snap["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == type) return &c;
    return nullptr;
}

// The probe of the platform gallery: Space held for half a second, then pressed once more.
const char* kScript = "0.5 keydown Space\n1.0 keyup Space\n1.5 key Space\n";

}  // namespace

TEST(PlatformFileTest, TheSnapshotShowsTheFixedDeviceAndWhatItWasAskedToDo) {
    const fs::path dir = e2e::FreshDir("platform");
    // Each value here differs from plain defaults in a way that shows up below: the zone in the
    // local time, the culture in the decimal comma, the installer in the probe's own field.
    Write(dir / "device.json",
          R"({"now": "2026-02-28T10:00:00Z", "timeZone": "Europe/Berlin", "culture": "de-DE",
              "installerName": "dev-store", "canVibrate": true})");
    Write(dir / "in.txt", kScript);
    const auto run = e2e::RunTiptoe("--headless --scene PlatformGallery --seconds 2 --data-dir " +
                                    dir.string() + " --platform " + (dir / "device.json").string() +
                                    " --input " + (dir / "in.txt").string() + " --snapshot 1.9 " +
                                    (dir / "snap.json").string());
    ASSERT_EQ(run.status, 0) << run.output;
    const nlohmann::json snap = Read(dir / "snap.json");
    ASSERT_FALSE(snap.is_discarded());

    // One 30 ms vibration for each of the two presses; holding Space from 0.5 s to 1.0 s counts as
    // a single press.
    const nlohmann::json twice = nlohmann::json::array({{{"ms", 30}}, {{"ms", 30}}});
    EXPECT_EQ(snap["platform"]["vibrations"], twice);
    // The lists keep the order of the requests, so this is the second address opened.
    EXPECT_EQ(snap["platform"]["openedUrls"][1]["url"], "https://example.com/terms");
    EXPECT_EQ(snap["platform"]["clipboard"][0]["text"], "TIPTOE-2026");
    // The whole list is compared, so an extra, missing or reordered sound fails. The coin sounds
    // once per press.
    EXPECT_EQ(snap["platform"]["sounds"],
              nlohmann::json::parse(R"([{"clip":"Sounds/Footsteps","loop":true},
                                        {"clip":"Sounds/Coin","loop":false},
                                        {"clip":"Sounds/Coin","loop":false}])"));

    const nlohmann::json* probe = Component(snap, "PlatformProbe");
    // Stops here when the probe is missing, because the checks below dereference the pointer.
    ASSERT_NE(probe, nullptr);
    // Berlin is an hour ahead in February; the clock moved on by the 1.5 s of the last press.
    EXPECT_EQ((*probe)["m_localTime"], "28.02.2026 11:00:01");
    // German number format, with a comma before the decimals.
    EXPECT_EQ((*probe)["m_number"], "30,00");
    EXPECT_EQ((*probe)["m_installer"], "dev-store");
    EXPECT_EQ((*probe)["m_presses"], 2);
    EXPECT_EQ((*probe)["m_heldFrames"], 30) << "held from 0.5 s to 1.0 s at 60 frames a second";
}

TEST(PlatformFileTest, ADeviceThatCannotVibrateRecordsNoVibration) {
    const fs::path dir = e2e::FreshDir("platform-novib");
    // The zone is given as a number this time, where the test above uses a zone name; both forms
    // are accepted.
    Write(dir / "device.json", R"({"canVibrate": false, "timeZone": 540, "culture": "ja-JP"})");
    Write(dir / "in.txt", kScript);
    const auto run = e2e::RunTiptoe("--headless --scene PlatformGallery --seconds 2 --data-dir " +
                                    dir.string() + " --platform " + (dir / "device.json").string() +
                                    " --input " + (dir / "in.txt").string() + " --snapshot 1.9 " +
                                    (dir / "snap.json").string());
    ASSERT_EQ(run.status, 0) << run.output;
    const nlohmann::json snap = Read(dir / "snap.json");
    // The key is left out altogether when nothing was recorded, so the test looks for its absence
    // and not for an empty list.
    EXPECT_FALSE(snap["platform"].contains("vibrations"));
    // The same script still gets its other requests through: only the vibrations are dropped.
    EXPECT_EQ(snap["platform"]["openedUrls"].size(), 2u);
    const nlohmann::json* probe = Component(snap, "PlatformProbe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ((*probe)["m_canVibrate"], false);
    EXPECT_EQ((*probe)["m_culture"], "ja-JP");
}

TEST(PlatformFileTest, ABadPlatformFileIsOneLineAndStatusTwo) {
    const fs::path dir = e2e::FreshDir("platform-bad");
    // Each row is wrong in a single way and expects the words that name that fault. The misspelt
    // "canVibate" stands beside a valid key, which shows that an unknown key is refused and not
    // skipped; otherwise a typo would quietly leave the device at its default.
    const struct {
        const char* name;
        const char* text;  ///< nullptr: no such file
        const char* expected;
    } cases[] = {
        {"broken.json", "{\"now\": ", "not valid JSON"},
        {"list.json", "[1, 2]", "expected one JSON object"},
        {"typo.json", R"({"culture": "de-DE", "canVibate": true})", "unknown key \"canVibate\""},
        {"now.json", R"({"now": "2026-02-28 10:00"})", "\"now\" expects an ISO 8601 instant"},
        {"zone.json", R"({"timeZone": "Mars/Olympus"})", "\"timeZone\" expects an IANA zone"},
        {"culture.json", R"({"culture": "zz-ZZ"})", "\"culture\" expects a culture tag"},
        {"vib.json", R"({"canVibrate": "yes"})", "\"canVibrate\" expects true or false"},
        {"missing.json", nullptr, "cannot read platform file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last row has no text, so its file is never written and the run is pointed at a path
        // that does not exist.
        if (c.text) Write(dir / c.name, c.text);
        const auto run = e2e::RunTiptoe("--headless --seconds 1 --data-dir " + dir.string() +
                                        " --platform " + (dir / c.name).string());
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
        // The first newline must also be the last character, which allows exactly one finished
        // line. Empty output would pass this as well, since npos equals 0 - 1 in size_t, but the
        // check for the expected words rules that out.
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
    }
    // A directory is not a file, and a windowed run has a real device.
    const auto directory = e2e::RunTiptoe("--headless --seconds 1 --data-dir " + dir.string() +
                                          " --platform " + dir.string());
    EXPECT_EQ(directory.status, 2);
    EXPECT_NE(directory.output.find("cannot read platform file"), std::string::npos);
    // An empty object is a valid platform file, so the refusal below can only come from the
    // missing --headless.
    Write(dir / "ok.json", "{}");
    const auto windowed = e2e::RunTiptoe("--seconds 1 --platform " + (dir / "ok.json").string());
    EXPECT_EQ(windowed.status, 2);
    EXPECT_NE(windowed.output.find("add --headless"), std::string::npos) << windowed.output;
}
