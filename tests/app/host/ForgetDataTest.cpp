// --forget: the game's own files in the data directory go after a yes, nothing else ever does.
#include "app/host/ForgetData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Creates the file with one byte; the temporary stream closes it at the end of the statement.
void Touch(const fs::path& file) {
    std::ofstream(file) << "x";
}

}  // namespace

TEST(ForgetData, OnlyAYesDeletesAndOnlyTheGamesFilesGo) {
    // The answer is trimmed and compared without regard to case, but must be the whole word: "yep"
    // is a no. A bare Enter and the end of input also count as no.
    const struct {
        const char* answer;
        bool deletes;
    } cases[] = {{"y\n", true}, {"YES\n", true}, {" yes \r\n", true}, {"n\n", false},
                 {"\n", false}, {"", false},     {"yep\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("answer '") + c.answer + "'");
        // A new folder for each answer, since a yes deletes the files the next row needs.
        engine::test::ScratchDir dir;
        for (const char* name : {"save.db", "save.db-wal", "attribution.db", "window.json"})
            Touch(dir / name);
        Touch(dir / "notes.txt");  // not the game's
        std::istringstream in(c.answer);
        std::ostringstream out;
        // The last argument is true when a question may be asked; with false, as in the tests
        // below, the deletion goes ahead unasked.
        const int status = tiptoe::ForgetData(dir.path(), in, out, true);
        EXPECT_EQ(status, c.deletes ? 0 : 1) << out.str();
        EXPECT_NE(out.str().find("[y/N]"), std::string::npos) << "asked first";
        EXPECT_EQ(fs::exists(dir / "save.db"), !c.deletes);
        EXPECT_EQ(fs::exists(dir / "window.json"), !c.deletes);
        EXPECT_TRUE(fs::exists(dir / "notes.txt")) << "a file the game did not write stays";
        if (c.deletes) {
            EXPECT_NE(out.str().find("left what the game did not write: notes.txt"),
                      std::string::npos)
                << out.str();
        }
    }
}

TEST(ForgetData, AnEmptiedFolderGoesAndAFolderWithoutGameFilesIsNotAsked) {
    engine::test::ScratchDir scratch;
    const fs::path data = scratch / "tiptoe";
    fs::create_directories(data);
    Touch(data / "save.db");
    // The lock file has to count as the game's own, or it would be left behind and keep the folder
    // from being removed.
    Touch(data / "instance.lock");
    std::istringstream yes("y\n");
    std::ostringstream out;
    EXPECT_EQ(tiptoe::ForgetData(data, yes, out, false), 0);
    EXPECT_EQ(out.str().find("[y/N]"), std::string::npos) << "no terminal: no question";
    EXPECT_FALSE(fs::exists(data)) << out.str();

    // Nothing of the game, or no folder at all: nothing to confirm, nothing read.
    for (const fs::path& dir : {scratch.path(), scratch / "absent"}) {
        std::istringstream unread("y\n");
        std::ostringstream said;
        EXPECT_EQ(tiptoe::ForgetData(dir, unread, said, true), 0);
        EXPECT_NE(said.str().find("nothing deleted"), std::string::npos) << said.str();
        // The read position is still 0, so the waiting "y" was not consumed. This holds for an
        // existing folder, emptied by the first half of the test, and for a path that does not
        // exist.
        EXPECT_EQ(unread.tellg(), 0) << "nothing was asked";
    }
    // An empty folder that held no game files is left standing, unlike the one emptied above.
    EXPECT_TRUE(fs::exists(scratch.path()));
}

// A symlink named like a game file goes itself; what it points at stays.
TEST(ForgetData, ALinkIsRemovedNotFollowed) {
    engine::test::ScratchDir dir;
    Touch(dir / "precious.txt");
    fs::create_symlink(dir / "precious.txt", dir / "save.db");
    std::istringstream yes("y\n");
    std::ostringstream out;
    EXPECT_EQ(tiptoe::ForgetData(dir.path(), yes, out, false), 0);
    // symlink_status looks at the link itself. A plain exists would follow it and also answer
    // false for a link left dangling, hiding the loss of its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "save.db")));
    EXPECT_TRUE(fs::exists(dir / "precious.txt"));
}
