/*
 * Runs the program headless on the UIGallery scene with a tap scripted in an input file, then
 * judges the run by its exit status, its output and its JSON snapshots. One test compares a Toggle
 * before and after the tap; the other taps a name that no object bears.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/RunTiptoe.h"

namespace {

// Gives a null value when no object has the path or none at that path has the component, so
// callers test is_null() before trusting a field.
nlohmann::json ComponentOf(const nlohmann::json& snap, const std::string& path,
                           const std::string& type) {
    for (const auto& o : snap["objects"])
        if (o["path"] == path)
            for (const auto& c : o["components"])
                if (c["type"] == type) return c;
    return nullptr;
}

}  // namespace

TEST(TapByNameTest, TapPressesTheNamedWidgetThroughTheEventPath) {
    // The tap at 0.50 s falls between the snapshots at 0.2 s and 0.9 s, so the two files hold the
    // state on either side of it.
    const auto dir = e2e::FreshDir("tap");
    std::ofstream(dir / "in.txt") << "0.50 tap @Check\n";
    const auto run = e2e::RunTiptoe("--headless --scene UIGallery --seconds 1 --data-dir " +
                                    dir.string() + " --input " + (dir / "in.txt").string() +
                                    " --snapshot 0.2 " + (dir / "before.json").string() +
                                    " --snapshot 0.9 " + (dir / "after.json").string());
    ASSERT_EQ(run.status, 0) << run.output;
    const auto before = nlohmann::json::parse(std::ifstream(dir / "before.json"));
    const auto after = nlohmann::json::parse(std::ifstream(dir / "after.json"));
    const std::string path = "Gallery/Panel/Sound Toggle";
    ASSERT_FALSE(ComponentOf(before, path, "Toggle").is_null());
    EXPECT_EQ(ComponentOf(before, path, "Toggle")["isOn"], true);
    EXPECT_EQ(ComponentOf(after, path, "Toggle")["isOn"], false);
}

TEST(TapByNameTest, TapOnAnObjectThatIsNotShownFailsTheRunWithOneLine) {
    const auto dir = e2e::FreshDir("tapmissing");
    std::ofstream(dir / "in.txt") << "# nothing of that name\n0.50 tap @NoSuchButton\n";
    const auto run = e2e::RunTiptoe("--headless --scene UIGallery --seconds 1 --data-dir " +
                                    dir.string() + " --input " + (dir / "in.txt").string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.output.find("line 2: tap @NoSuchButton: no active UI object of that name is shown"),
        std::string::npos)
        << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}
