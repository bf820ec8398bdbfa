// The autopilot of the real executable: `--autopilot --stage N` plays catalogue row N from a
// store that has agreed to the terms, prints the outcome as one line and saves the clear; a
// stage number that is not one is refused before anything starts.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e/RunTiptoe.h"
#include "e2e/SaveDb.h"

TEST(AutopilotRunTest, PlaysTheChosenRowAndPrintsOneLine) {
    const auto dir = e2e::FreshDir("autopilot");
    ASSERT_TRUE(e2e::SeedStore(
        dir, {{"AgreementTermsNo", 1}, {"AdvertisingStatus", 2}}));
    const auto run = e2e::RunTiptoe("--headless --autopilot --stage 2 --data-dir " + dir.string());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::regex line(
        R"(autopilot: clear row 2 time [0-9]+\.[0-9]{2} s points [0-9]+ catches 0 treasures [0-9]+/[0-9]+\n)");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(run.output, m, line)) << run.output;
    EXPECT_EQ(e2e::StoredText(dir, "StageNo").value_or(""), "3") << "the clear is saved";
}

TEST(AutopilotRunTest, RefusesAStageThatIsNotANumberAndAScriptBesideIt) {
    for (const char* args :
         {"--headless --autopilot --stage -1", "--headless --autopilot --stage x",
          "--headless --autopilot --input /dev/null"}) {
        const auto run = e2e::RunTiptoe(args);
        EXPECT_EQ(run.status, 2) << args << "\n" << run.output;
        EXPECT_EQ(run.output.find("autopilot:"), std::string::npos) << args;
    }
}

// Before an agreement the title tap opens the first-run flow, which is the user's to answer: the
// autopilot says so and stops instead of waiting there.
TEST(AutopilotRunTest, AStoreThatHasNotAgreedIsReportedNotPlayed) {
    const auto dir = e2e::FreshDir("autopilot-fresh");
    const auto run = e2e::RunTiptoe("--headless --autopilot --data-dir " + dir.string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("autopilot: fail row 0 time 0.00 s points 11 catches 0 treasures "
                              "0/4 reason not agreed\n"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(e2e::StoredText(dir, "AgreementTermsNo").has_value()) << "nothing agreed for them";
}
