// `--show-ad`: a tester's advertisement on desktop, through the consent gate, over the game, and
// closed by a tap on its close button.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "e2e/RunTiptoe.h"

namespace {

/// A save store of a user who agreed to terms 1 with advertising status `status`.
void SeedAgreement(const std::filesystem::path& dir, int status) {
    // The table has the same columns and type check as the one SeedStore creates. The statement is
    // passed to the shell inside double quotes, so the single quotes of SQL reach sqlite3
    // unchanged.
    const std::string sql =
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
        "('int','string')), value NOT NULL); INSERT INTO prefs VALUES "
        "('AgreementTermsNo','int',1),('AdvertisingStatus','int'," +
        std::to_string(status) + ");";
    // This needs the sqlite3 command on the PATH and a directory without a save.db, because the
    // CREATE TABLE fails if the table exists.
    ASSERT_EQ(std::system(("sqlite3 " + (dir / "save.db").string() + " \"" + sql + "\"").c_str()),
              0);
}

// A missing or malformed file gives a discarded value instead of an exception.
nlohmann::json Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// Flattens the ad record into short strings in order: an entry with op "show" and kind
// "interstitial" becomes "show interstitial", and one without a kind is just its op. No "ads"
// channel gives an empty list.
std::vector<std::string> AdOps(const nlohmann::json& snapshot) {
    std::vector<std::string> ops;
    for (const auto& e : snapshot["platform"].value("ads", nlohmann::json::array()))
        ops.push_back(e.value("op", "") +
                      (e.contains("kind") ? " " + e["kind"].get<std::string>() : std::string()));
    return ops;
}

TEST(ShowAdTest, AnAgreedUserSeesTheAdAndClosesIt) {
    const auto dir = e2e::FreshDir("showad");
    SeedAgreement(dir, 1);  // opted out: ads, no attribution
    // The ad is requested at 4, captured at 5, closed at 6.0 and captured again at 7.5, so one run
    // covers both states.
    std::ofstream(dir / "input.txt") << "6.0 tap @HouseAdCloseButton\n";
    const auto run = e2e::RunTiptoe(
        "--headless --seconds 8 --data-dir " + dir.string() + " --input " +
        (dir / "input.txt").string() + " --show-ad interstitial 4 --snapshot 5 " +
        (dir / "shown.json").string() + " --snapshot 7.5 " + (dir / "closed.json").string());
    ASSERT_EQ(run.status, 0) << run.output;
    const auto shown = Read(dir / "shown.json"), closed = Read(dir / "closed.json");
    EXPECT_EQ(shown["timeScale"], 0.0) << "the game stands still under the ad";
    const std::vector<std::string> ops = AdOps(closed);
    // The size must be asserted first, because the slice below reads entries 3 to 5. The three
    // operations before the show are not compared.
    ASSERT_GE(ops.size(), 6u) << run.output;
    EXPECT_EQ(
        std::vector<std::string>(ops.begin() + 3, ops.begin() + 6),
        (std::vector<std::string>{"show interstitial", "close interstitial", "load interstitial"}))
        << "closing asks for the next one at once";
    EXPECT_NE(closed["timeScale"], 0.0);
    // Only the tracking-authorisation request, which every approved start makes.
    for (const auto& e : closed["platform"].value("attribution", nlohmann::json::array()))
        EXPECT_EQ(e["op"], "requestTrackingAuthorization");
}

TEST(ShowAdTest, WithoutAgreementNothingIsShown) {
    // The directory is left unseeded, so no agreement is stored when the ad is requested at 1.
    const auto dir = e2e::FreshDir("showad-fresh");
    const auto run =
        e2e::RunTiptoe("--headless --seconds 3 --data-dir " + dir.string() +
                       " --show-ad rewarded 1 --snapshot 2 " + (dir / "s.json").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Ad tester: no rewarded ad: the terms are not agreed"),
              std::string::npos)
        << run.output;
    // Not even a load may be recorded before the terms are agreed.
    EXPECT_TRUE(AdOps(Read(dir / "s.json")).empty());
}

}  // namespace
