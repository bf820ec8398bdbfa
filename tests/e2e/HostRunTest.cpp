/*
 * Runs the game's executable with different command lines and checks what is left afterwards: the
 * exit status, the printed lines, the store and the snapshot files. Where files matter, a test
 * takes a fresh directory, passes it with --data-dir and reads the results once the process has
 * ended. The tests share no state with each other, but inside a test the order of runs counts,
 * because a later run finds the store an earlier one left.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "e2e/RunTiptoe.h"
#include "e2e/SaveDb.h"

namespace fs = std::filesystem;

TEST(HostRunTest, HeadlessRunCreatesStoreAndWritesSnapshot) {
    const fs::path dir = e2e::FreshDir("headless");
    const auto run = e2e::RunTiptoe("--headless --seconds 2 --data-dir " + dir.string() +
                                    " --snapshot 1 " + (dir / "snap.json").string());
    ASSERT_EQ(run.status, 0) << run.output;

    sqlite3* db = nullptr;
    // Opening read-only fails when the file is missing instead of creating it, so this also proves
    // that the run made the store.
    ASSERT_EQ(sqlite3_open_v2((dir / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // sqlite_master keeps the CREATE statement of each table as text, which lets the test check
    // the key column's constraints.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'prefs'", -1, &st,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Copied into a string at once, because SQLite's pointer is no longer valid after the
    // statement is finalized.
    const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    EXPECT_NE(sql.find("key TEXT PRIMARY KEY NOT NULL"), std::string::npos) << sql;
    sqlite3_finalize(st);
    sqlite3_close(db);

    std::ifstream in(dir / "snap.json");
    const auto snap = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(snap.is_discarded());
    EXPECT_TRUE(snap["objects"].is_array());
    // One second at 60 frames per second.
    EXPECT_EQ(snap["frame"], 60);
}

TEST(HostRunTest, ASecondInstanceOnTheSameDataDirectorySaysSoAndLeavesTheStoreAlone) {
    const fs::path dir = e2e::FreshDir("second");
    ASSERT_TRUE(e2e::SeedStore(dir, {{"StageNo", 3}}));
    // The first instance, as the game holds it: a lock on instance.lock for its whole life.
    const int held = ::open((dir / "instance.lock").c_str(), O_RDWR | O_CREAT, 0600);
    // An flock lock belongs to the open file description, so it conflicts with the executable's
    // own open of the same file, even though the test process started it.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // --stage writes the store; a second instance must not.
    const std::string args = "--headless --seconds 1 --stage 5 --data-dir " + dir.string();
    // Has to run before the descriptor is closed, since closing it releases the lock.
    const auto second = e2e::RunTiptoe(args);
    ::close(held);
    EXPECT_EQ(second.status, 0) << second.output;
    const std::string line = "another instance is using the data directory";
    const size_t at = second.output.find(line);
    ASSERT_NE(at, std::string::npos) << second.output;
    // Searching on from just past the first match shows that the message is not repeated.
    EXPECT_EQ(second.output.find(line, at + 1), std::string::npos) << "one line";
    EXPECT_EQ(e2e::StoredText(dir, "StageNo"), "3");

    // The same arguments with the lock gone now store 5. This shows that --stage does write, so
    // the 3 above was kept because of the lock.
    const auto alone = e2e::RunTiptoe(args);
    EXPECT_EQ(alone.status, 0) << alone.output;
    EXPECT_EQ(alone.output.find(line), std::string::npos) << alone.output;
    EXPECT_EQ(e2e::StoredText(dir, "StageNo"), "5");
}

TEST(HostRunTest, SnapshotListsObjectsWithTheirComponentsAndFields) {
    const fs::path dir = e2e::FreshDir("gallerysnap");
    const auto run =
        e2e::RunTiptoe("--headless --scene RenderGallery --seconds 1 --data-dir " + dir.string() +
                       " --snapshot 0.5 " + (dir / "snap.json").string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(dir / "snap.json");
    const auto snap = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(snap.is_discarded());
    EXPECT_EQ(snap["scene"], "RenderGallery");
    bool sawRenderer = false, sawBrain = false;
    for (const auto& o : snap["objects"]) {
        ASSERT_TRUE(o.contains("path") && o.contains("position") && o.contains("components"));
        for (const auto& c : o["components"]) {
            // Type and field must be found on the same component; one matching object anywhere in
            // the scene is enough.
            sawRenderer = sawRenderer || (c["type"] == "MeshRenderer" && c.contains("mesh"));
            sawBrain = sawBrain || (c["type"] == "CameraBrain" && c.contains("defaultBlend"));
        }
    }
    EXPECT_TRUE(sawRenderer);
    EXPECT_TRUE(sawBrain);
}

TEST(HostRunTest, BadUsageExitsTwoWithOneLine) {
    // An unknown option, an option without its value, a script file that does not exist and an
    // option given twice. One newline in the output means one line of message.
    for (const char* args : {"--bogus", "--seconds", "--headless --input /nonexistent/script.txt",
                             "--headless --window 300x600 --window 400x700"}) {
        const auto run = e2e::RunTiptoe(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
    const fs::path dir = e2e::FreshDir("badscript");
    std::ofstream(dir / "in.txt") << "0.5 tap 1 2\n1.0 wiggle\n";
    const auto run = e2e::RunTiptoe("--headless --input " + (dir / "in.txt").string());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("in.txt:2: unknown event 'wiggle'"), std::string::npos) << run.output;
}

TEST(HostRunTest, AHeadlessRunAskedForNothingSaysWhatItRan) {
    const fs::path dir = e2e::FreshDir("nothing");
    const auto run = e2e::RunTiptoe("--headless --seconds 0.5 --data-dir " + dir.string());
    EXPECT_EQ(run.status, 0) << run.output;
    // Half a second at 60 frames per second is 30 frames.
    EXPECT_NE(run.output.find("tiptoe: ran 30 frames, 0.50 s of game time, headless\n"),
              std::string::npos)
        << run.output;
    // A run that writes something says nothing more.
    const auto snap = e2e::RunTiptoe("--headless --seconds 0.5 --data-dir " + dir.string() +
                                     " --snapshot 0.2 " + (dir / "s.json").string());
    EXPECT_EQ(snap.status, 0) << snap.output;
    EXPECT_EQ(snap.output.find("tiptoe: ran"), std::string::npos) << snap.output;
}

// The executable's --forget after a run: a yes on standard input deletes the saved settings.
TEST(HostRunTest, ForgetDeletesTheSavedSettingsAfterAYes) {
    const std::filesystem::path dir = e2e::FreshDir("forget");
    // The data directory sits one level below the test's own, so its complete removal can be
    // checked while the parent remains.
    const std::string data = (dir / "data").string();
    ASSERT_EQ(e2e::RunTiptoe("--headless --seconds 0.5 --data-dir " + data).status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir / "data" / "save.db"));
    // The second argument goes in front of the command, so the shell pipes the answer into
    // standard input. A no exits with 1 and keeps the store, which leaves something for the yes to
    // delete.
    const e2e::RunResult no = e2e::RunTiptoe("--forget --data-dir " + data, "printf 'n\\n' |");
    EXPECT_EQ(no.status, 1) << no.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "save.db"));
    const e2e::RunResult yes = e2e::RunTiptoe("--forget --data-dir " + data, "printf 'y\\n' |");
    EXPECT_EQ(yes.status, 0) << yes.output;
    EXPECT_NE(yes.output.find("deleted"), std::string::npos) << yes.output;
    // The whole directory is gone, not just save.db.
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
    std::filesystem::remove_all(dir);
}
