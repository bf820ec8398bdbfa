// The SQLite store: the file it writes, what Save commits, and what happens to a bad file.
#include "engine/platform/SqliteKeyValueStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <regex>

#include "engine/platform/ScratchDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A second connection, as a tool or another process would open the file.
class Sqlite {
public:
    // sqlite3_open creates a missing database, which the bad-file cases use to build their own
    // prefs tables.
    explicit Sqlite(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &m_db), SQLITE_OK);
    }
    // Closing also drops locks the connection still holds, so the scope of a Sqlite object bounds
    // how long it can block the store.
    ~Sqlite() { sqlite3_close(m_db); }
    // A copy would close the same handle twice.
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    // Accepts several statements separated by semicolons; a failure is reported with the SQL and
    // SQLite's message.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        // SQLite allocated the message, so SQLite must free it; null, the successful case, is
        // allowed.
        sqlite3_free(error);
    }
    /// The first column of each row, as text, joined with '|'.
    std::string Query(const std::string& sql) {
        // Stays null when preparing fails; the loop is then skipped and finalizing null does
        // nothing.
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        std::string result;
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            if (!result.empty()) result += "|";
            // The pointer is valid only until the next step or finalize, so the text is copied
            // into the result at once. SQL NULL gives a null pointer and is written as "NULL".
            const auto* text = sqlite3_column_text(statement, 0);
            result += text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        // sqlite3_close refuses to close a connection with unfinalized statements, so this must
        // run before the destructor does.
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* m_db = nullptr;
};

// Counts the write transactions committed by every connection of this process, by installing a
// commit hook on each new connection. Real commits, observed from outside the store.
std::atomic<int> s_commits{0};
int CountCommit(void*) {
    // A nonzero result from this hook would turn the commit into a rollback.
    ++s_commits;
    return 0;  // let it commit
}
// Has the signature of an extension entry point, so that once registered with
// sqlite3_auto_extension SQLite calls it for every connection it opens.
int InstallCommitCounter(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, CountCommit, nullptr);
    return SQLITE_OK;
}
using EntryPoint = void (*)();

// Members are built in order: `file` needs `dir`, and `log` comes first so that the echo is still
// off while the directory is removed.
class SqliteKeyValueStoreTest : public ::testing::Test {
protected:
    // Returns bare file names, sorted. A plain aside name sorts before the same name with a
    // suffix, so the first entry is the moved store and companions follow it.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
                found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }
    // Replaces existing content. The stream closes on return, so the bytes are in the file before
    // a store is opened on it.
    void WriteFile(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    test::QuietLog log;
    test::ScratchDir dir;
    // Only a path; nothing exists there until a test creates it.
    fs::path file = dir / "save.db";
};

TEST_F(SqliteKeyValueStoreTest, SavedValuesSurviveReopening) {
    {
        // The scope closes this store before the reopening below, so the values read there come
        // from the file and not from shared state.
        auto store = SqliteKeyValueStore::Open(file);
        ASSERT_TRUE(store->IsPersistent());
        store->SetInt("StageNo", 12);
        store->SetString("LatestTermsDate", "-8585484544085225808");
        store->SetInt("Temporary", 1);
        ASSERT_TRUE(store->Save());
        // The second save has to carry a deletion and an overwrite of rows that the first one
        // already committed.
        store->DeleteKey("Temporary");
        store->SetInt("StageNo", 13);
        ASSERT_TRUE(store->Save());
    }
    auto reopened = SqliteKeyValueStore::Open(file);
    EXPECT_EQ(reopened->GetInt("StageNo", 0), 13);
    EXPECT_EQ(reopened->GetString("LatestTermsDate", ""), "-8585484544085225808");
    EXPECT_FALSE(reopened->HasKey("Temporary"));
    EXPECT_EQ(log.Lines(), 0u);
}

TEST_F(SqliteKeyValueStoreTest, ChangesNotSavedAreLostOnReopen) {
    {
        auto store = SqliteKeyValueStore::Open(file);
        store->SetInt("StageNo", 1);
        ASSERT_TRUE(store->Save());
        store->SetInt("StageNo", 2);
        store->SetString("AdId", "unsaved");
        // One changed key and one new key. The earlier Save emptied the pending set, and the
        // destructor that follows must not commit these two.
        EXPECT_EQ(store->PendingCount(), 2u);
    }
    auto reopened = SqliteKeyValueStore::Open(file);
    EXPECT_EQ(reopened->GetInt("StageNo", 0), 1);
    EXPECT_FALSE(reopened->HasKey("AdId"));
}

TEST_F(SqliteKeyValueStoreTest, TheFileHoldsTheDocumentedTableWithTypedValues) {
    {
        auto store = SqliteKeyValueStore::Open(file);
        store->SetInt("StageNo", 3);
        store->SetString("AdId", "42");
        ASSERT_TRUE(store->Save());
    }
    Sqlite db(file);
    // SQLite keeps the text of the CREATE statement, so even a change of spacing in the schema
    // fails here.
    EXPECT_EQ(
        db.Query("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
        "('int','string')), value NOT NULL)");
    EXPECT_EQ(db.Query("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "1");
    // The value column declares no type and so converts nothing: the string "42" stays text while
    // 3 is stored as an integer.
    EXPECT_EQ(db.Query("SELECT key || ',' || type || ',' || typeof(value) || ',' || value "
                       "FROM prefs ORDER BY key"),
              "AdId,string,text,42|StageNo,int,integer,3");
    // WAL mode is recorded in the file itself, which is why a separate connection sees it.
    EXPECT_EQ(db.Query("PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteKeyValueStoreTest, SaveCommitsAllPendingChangesInOneTransaction) {
    auto store = SqliteKeyValueStore::Open(file);
    ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<EntryPoint>(InstallCommitCounter)),
              SQLITE_OK);
    // The hook is installed on connections opened from now on.
    store = SqliteKeyValueStore::Open(file);
    // Key3 is set and then deleted before any save, so both changes fall on the same key within
    // one pending set.
    for (int i = 0; i < 20; ++i) store->SetInt("Key" + std::to_string(i), i);
    store->SetString("AdId", "x");
    store->DeleteKey("Key3");

    // Opening the store may commit too, so the count restarts just before the Save being measured.
    s_commits = 0;
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(s_commits.load(), 1);
    EXPECT_EQ(store->PendingCount(), 0u);

    s_commits = 0;
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(s_commits.load(), 0) << "nothing pending: no transaction";
    // The registration is process-wide; left in place, it would hook connections opened by later
    // tests as well.
    sqlite3_cancel_auto_extension(reinterpret_cast<EntryPoint>(InstallCommitCounter));

    Sqlite db(file);
    // 20 numbered keys plus AdId less Key3 leaves 20 rows.
    EXPECT_EQ(db.Query("SELECT count(*) FROM prefs"), "20");
}

TEST_F(SqliteKeyValueStoreTest, AFailedSaveLogsOneLineAndKeepsTheChangesPending) {
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("StageNo", 1);
    ASSERT_TRUE(store->Save());
    store->SetInt("StageNo", 2);
    store->SetString("AdId", "pending");
    {
        // Another process holds the write lock for longer than the store waits.
        Sqlite other(file);
        // IMMEDIATE takes the write lock at once without writing anything, so the store can still
        // read but cannot commit.
        other.Exec("BEGIN IMMEDIATE");
        EXPECT_FALSE(store->Save());
        other.Exec("ROLLBACK");
    }
    ASSERT_EQ(log.Lines(), 1u);
    EXPECT_NE(Log::Tail()[0].find("save.db"), std::string::npos) << Log::Tail()[0];
    EXPECT_NE(Log::Tail()[0].find("locked"), std::string::npos) << Log::Tail()[0];
    // Both changes must still be pending, since the retry below sets nothing again.
    EXPECT_EQ(store->PendingCount(), 2u);
    EXPECT_EQ(store->GetInt("StageNo", 0), 2) << "values stay readable after a failed save";
    {
        // The file still shows the first save: StageNo is 1 and AdId is absent, so no part of the
        // failed transaction got through.
        Sqlite other(file);
        EXPECT_EQ(other.Query("SELECT value FROM prefs WHERE key = 'StageNo'"), "1");
        EXPECT_EQ(other.Query("SELECT count(*) FROM prefs WHERE key = 'AdId'"), "0");
    }

    // The lock is gone, and the same pending changes now commit.
    EXPECT_TRUE(store->Save());
    auto reopened = SqliteKeyValueStore::Open(file);
    EXPECT_EQ(reopened->GetInt("StageNo", 0), 2);
    EXPECT_EQ(reopened->GetString("AdId", ""), "pending");
}

TEST_F(SqliteKeyValueStoreTest, CreatesMissingDirectories) {
    const fs::path nested = dir / "a" / "b" / "save.db";
    auto store = SqliteKeyValueStore::Open(nested);
    EXPECT_TRUE(store->IsPersistent());
    store->SetInt("StageNo", 1);
    EXPECT_TRUE(store->Save());
    EXPECT_TRUE(fs::exists(nested));
}

TEST_F(SqliteKeyValueStoreTest, TheDataDirectoryAndEveryFileOfTheStoreAreTheUsersAlone) {
    // They hold a birth date, a country and the advertising identifier.
    const mode_t oldMask = ::umask(022);
    const fs::path data = dir / "data" / "save.db";
    // The mask keeps the nine read, write and execute bits and drops set-id and sticky bits, so
    // modes can be compared directly.
    const auto modeOf = [](const fs::path& p) {
        return fs::status(p).permissions() & fs::perms::all;
    };
    const fs::perms ownerFile = fs::perms::owner_read | fs::perms::owner_write;
    {
        auto store = SqliteKeyValueStore::Open(data);
        store->SetInt("BirthdayYear", 1990);
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(modeOf(dir / "data"), fs::perms::owner_all);
        // Checked while the store is open, because SQLite normally removes the -wal and -shm files
        // when the last connection closes.
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(modeOf(data.string() + suffix), ownerFile) << "save.db" << suffix;
    }
    // A store made open to everyone, as older versions made it, is closed again; the directory,
    // which may be one the user chose, is left as it is.
    fs::permissions(dir / "data", fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    // The companions may be gone after the close above, hence the test for existence before
    // loosening their modes.
    for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::exists(data.string() + suffix))
            fs::permissions(data.string() + suffix,
                            ownerFile | fs::perms::group_read | fs::perms::others_read);
    auto store = SqliteKeyValueStore::Open(data);
    EXPECT_EQ(store->GetInt("BirthdayYear", 0), 1990);
    store->SetInt("BirthdayYear", 1991);
    ASSERT_TRUE(store->Save());
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_EQ(modeOf(data.string() + suffix), ownerFile) << "save.db" << suffix;
    // The directory existed before this Open, so the 0755 set above must remain; 0700 is expected
    // only for one the store creates.
    EXPECT_NE(modeOf(dir / "data"), fs::perms::owner_all);
    ::umask(oldMask);
}

// Files that are not a usable store, each moved aside with one line and replaced by an empty one.
struct BadFile {
    const char* name;
    // Creates the bad file at the given path, which does not exist when it is called.
    std::function<void(const fs::path&)> make;
    const char* reason;  ///< expected in the log line
};

TEST_F(SqliteKeyValueStoreTest, ABadFileIsMovedAsideWithOneLineAndTheStoreStartsEmpty) {
    // The returned function holds its own copy of the SQL. Its connection closes before it
    // returns, so no lock or open journal is left when the store opens the file.
    const auto withSql = [](std::string sql) {
        return [sql](const fs::path& file) {
            Sqlite db(file);
            db.Exec(sql);
        };
    };
    // The first two are not databases at all, one longer and one shorter than SQLite's 100-byte
    // header. The others are valid databases whose prefs is unusable, so opening has to check
    // columns, key and object type as well as the format.
    const BadFile cases[] = {
        {"garbage",
         [this](const fs::path& file) {
             WriteFile(file, std::string(8192, '\x5a') + "not sqlite");
         },
         "file is not a database"},
        {"text file", [this](const fs::path& file) { WriteFile(file, "StageNo=3\n"); },
         "file is not a database"},
        {"prefs with other columns",
         withSql("CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT);"
                 "INSERT INTO prefs VALUES ('StageNo', '3')"),
         "wrong shape"},
        {"prefs with an integer key",
         withSql("CREATE TABLE prefs (key INTEGER PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                 "value NOT NULL)"),
         "wrong shape"},
        {"prefs without a primary key",
         withSql("CREATE TABLE prefs (key TEXT NOT NULL, type TEXT NOT NULL, value NOT NULL)"),
         "wrong shape"},
        {"prefs is a view", withSql("CREATE VIEW prefs AS SELECT 1 AS key"), "is a view"},
    };
    // The whole name must match: eight digits, six digits and an optional counter. A companion
    // ending in -wal would not pass.
    const std::regex asideName(R"(save\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        // Aside files of the previous case would otherwise be counted in this one.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        bad.make(file);
        Log::ClearTail();

        auto store = SqliteKeyValueStore::Open(file);

        EXPECT_TRUE(store->IsPersistent());
        EXPECT_FALSE(store->HasKey("StageNo"));
        ASSERT_EQ(log.Lines(), 1u);
        const std::string line = Log::Tail()[0];
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find(bad.reason), std::string::npos) << line;
        EXPECT_NE(line.find("moved aside"), std::string::npos) << line;
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(std::regex_match(aside[0].string(), asideName)) << aside[0];
        EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;

        // The fresh store works and persists.
        store->SetInt("StageNo", 5);
        EXPECT_TRUE(store->Save());
        // Closed first, so that the next line reads what was written to disk.
        store.reset();
        EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("StageNo", 0), 5);
        // Still the one line from before: reopening the replacement finds nothing to complain
        // about.
        EXPECT_EQ(log.Lines(), 1u);
    }
}

TEST_F(SqliteKeyValueStoreTest, ACorruptPageFailsTheCheck) {
    {
        auto store = SqliteKeyValueStore::Open(file);
        // 400 values of 200 bytes are at least 80,000 bytes, about 20 pages of 4096, so the
        // overwritten range lies well inside the data.
        for (int i = 0; i < 400; ++i)
            store->SetString("Key" + std::to_string(i), std::string(200, 'v'));
        ASSERT_TRUE(store->Save());
    }
    // With a journal left, pages could be read from it instead of from the damaged file.
    ASSERT_FALSE(fs::exists(file.string() + "-wal")) << "closing checkpoints the journal";
    {
        // Overwrite some of the table's pages, past the header and schema page.
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        // Bytes 12288 to 28671 are overwritten, the fourth to seventh pages at 4096 bytes each.
        // The header stays valid, so the file still looks like a database and the damage shows
        // only when its content is checked. Opening for both input and output keeps the rest of
        // the file.
        out.seekp(4096 * 3);
        const std::string junk(4096 * 4, '\xff');
        out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }

    auto store = SqliteKeyValueStore::Open(file);

    EXPECT_TRUE(store->IsPersistent());
    EXPECT_FALSE(store->HasKey("Key1"));
    ASSERT_EQ(log.Lines(), 1u) << Log::Tail().back();
    EXPECT_NE(Log::Tail()[0].find("moved aside"), std::string::npos) << Log::Tail()[0];
    EXPECT_EQ(AsideFiles().size(), 1u);
}

// A journal still beside a damaged store goes with it (or is removed), or the fresh store
// would replay it.
TEST_F(SqliteKeyValueStoreTest, AJournalLeftBehindMovesAsideWithTheStore) {
    WriteFile(file, std::string(4096, 'x'));
    WriteFile(file.string() + "-wal", std::string(8192, 'j'));

    auto store = SqliteKeyValueStore::Open(file);

    EXPECT_TRUE(store->IsPersistent());
    ASSERT_EQ(log.Lines(), 1u);
    EXPECT_NE(Log::Tail()[0].find("moved aside"), std::string::npos) << Log::Tail()[0];
    const auto aside = AsideFiles();
    // One or more, because the journal may be removed instead of moved.
    ASSERT_GE(aside.size(), 1u);
    // rfind with position 0 tests for a prefix: any further file must carry the store's aside name
    // followed by a hyphen, so that the pieces can be matched up again.
    for (size_t i = 1; i < aside.size(); ++i)
        EXPECT_EQ(aside[i].string().rfind(aside[0].string() + "-", 0), 0u) << aside[i];
    store->SetInt("StageNo", 1);
    EXPECT_TRUE(store->Save());
    store.reset();
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("StageNo", 0), 1);
}

TEST_F(SqliteKeyValueStoreTest, TwoCorruptionsInOneSecondKeepBothFiles) {
    // Both rounds normally fall within the same second, so the time in the aside name is equal and
    // the second file needs a different name to avoid replacing the first.
    for (int i = 0; i < 2; ++i) {
        // In the second round this overwrites the fresh store that the first round left.
        WriteFile(file, std::string(4096, 'x'));
        auto store = SqliteKeyValueStore::Open(file);
        EXPECT_TRUE(store->IsPersistent());
    }
    EXPECT_EQ(AsideFiles().size(), 2u);
    EXPECT_EQ(log.Lines(), 2u);
}

TEST_F(SqliteKeyValueStoreTest, RowsWhoseValueDoesNotFitTheirTypeAreSkippedWithOneLine) {
    {
        auto store = SqliteKeyValueStore::Open(file);
        store->SetInt("Good", 1);
        ASSERT_TRUE(store->Save());
    }
    {
        // Inserted past the store's own setters. The table accepts these rows, since its CHECK
        // looks at the type name and not at whether the value suits it.
        Sqlite db(file);
        db.Exec("INSERT INTO prefs VALUES ('TextAsInt', 'int', 'seven')");
        // 4294967296 is 2^32, beyond a 32-bit integer; cut to 32 bits it would read as 0 rather
        // than be skipped.
        db.Exec("INSERT INTO prefs VALUES ('TooBig', 'int', 4294967296)");
        db.Exec("INSERT INTO prefs VALUES ('IntAsString', 'string', 7)");
        db.Exec("INSERT INTO prefs VALUES ('Real', 'int', 1.5)");
    }
    auto store = SqliteKeyValueStore::Open(file);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("Good", 0), 1);
    EXPECT_EQ(store->GetInt("TextAsInt", -1), -1);
    EXPECT_EQ(store->GetInt("TooBig", -1), -1);
    // A skipped row behaves as an absent key, so the caller's default comes back.
    EXPECT_EQ(store->GetString("IntAsString", "d"), "d");
    EXPECT_EQ(store->GetInt("Real", -1), -1);
    ASSERT_EQ(log.Lines(), 1u);
    // Four bad rows share a single line that gives their number.
    EXPECT_NE(Log::Tail()[0].find("ignored 4 row(s)"), std::string::npos) << Log::Tail()[0];
    EXPECT_TRUE(AsideFiles().empty()) << "a store with bad rows is still a good store";
}

TEST_F(SqliteKeyValueStoreTest, AStoreLockedByAnotherProcessIsLeftUntouched) {
    {
        auto store = SqliteKeyValueStore::Open(file);
        store->SetInt("StageNo", 9);
        ASSERT_TRUE(store->Save());
    }
    {
        Sqlite other(file);
        // In WAL mode BEGIN EXCLUSIVE alone still admits readers; the exclusive locking mode is
        // what keeps the store from reading the file.
        other.Exec("PRAGMA locking_mode = EXCLUSIVE");
        other.Exec("BEGIN EXCLUSIVE");
        auto store = SqliteKeyValueStore::Open(file);
        EXPECT_FALSE(store->IsPersistent());
        // The fallback starts empty: the saved 9 is not visible, and the 1 set next must not reach
        // the file.
        EXPECT_FALSE(store->HasKey("StageNo"));
        store->SetInt("StageNo", 1);
        EXPECT_TRUE(store->Save()) << "in memory, saving has nowhere to go and cannot fail";
        ASSERT_EQ(log.Lines(), 1u);
        EXPECT_NE(Log::Tail()[0].find("in memory"), std::string::npos) << Log::Tail()[0];
        other.Exec("COMMIT");
    }
    EXPECT_TRUE(AsideFiles().empty());
    // `other` has closed by now, so the file opens normally and still holds 9.
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("StageNo", 0), 9);
}

TEST_F(SqliteKeyValueStoreTest, ACopyStartsFromTheFileAndNeverWritesIt) {
    // What a second instance of the game runs on while the first one has the file.
    auto owner = SqliteKeyValueStore::Open(file);
    owner->SetInt("StageNo", 4);
    owner->SetString("AdId", "abc");
    ASSERT_TRUE(owner->Save());
    // Taken after the owner's save, so a later change of this time would come from the copy.
    const auto stamp = fs::last_write_time(file);

    auto copy = SqliteKeyValueStore::OpenCopy(file);
    EXPECT_FALSE(copy->IsPersistent());
    EXPECT_EQ(copy->GetInt("StageNo", 0), 4);
    EXPECT_EQ(copy->GetString("AdId", ""), "abc");
    copy->SetInt("StageNo", 5);
    // Succeeds without a file behind it: the value changes for this copy alone.
    EXPECT_TRUE(copy->Save());
    EXPECT_EQ(copy->GetInt("StageNo", 0), 5);
    copy.reset();
    EXPECT_EQ(log.Lines(), 0u);
    // Compared while the owner is still open, because its closing can move the journal into the
    // main file and change the time.
    EXPECT_EQ(fs::last_write_time(file), stamp);
    owner.reset();
    // The time alone would miss a write that went to the journal; reopening shows that 4 and not 5
    // was kept.
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("StageNo", 0), 4);

    // A missing source gives an empty copy, and looking for it must not create the file.
    EXPECT_FALSE(SqliteKeyValueStore::OpenCopy(dir / "absent.db")->HasKey("StageNo"));
    EXPECT_FALSE(fs::exists(dir / "absent.db"));
    WriteFile(dir / "junk.db", std::string(4096, 'x'));
    EXPECT_FALSE(SqliteKeyValueStore::OpenCopy(dir / "junk.db")->HasKey("StageNo"));
    EXPECT_EQ(Log::Count("starting on defaults in memory"), 1u);
    EXPECT_TRUE(AsideFiles().empty()) << "a copy moves nothing aside";
}

// Runs `check` without the privilege to ignore file permissions: as is when not root, else in a
// child process that gives up root. True when `check` returned true.
bool WithoutPrivilege(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is given up first, because after setuid the process may no longer change it.
        // Log lines and test failures inside `check` stay in the child; the parent learns only the
        // exit status, passed by _exit, which skips the destructors that would remove the scratch
        // directory.
        const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a child ended by a signal and a nonzero exit all count as false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A good store that cannot be opened for a reason outside the file is never moved aside or
// replaced: the game runs in memory with one line and the next start finds the store intact.
TEST_F(SqliteKeyValueStoreTest, AStoreThatCannotBeOpenedForAReasonOutsideTheFileIsLeftUntouched) {
    // The loop calls block, open and unblock in this order on a newly saved store. unblock has to
    // undo block fully, since the final check opens the same file again.
    struct Case {
        const char* name;
        std::function<void()> block;  ///< makes the good store unopenable…
        std::function<void()> open;   ///< …opens it and checks the in-memory store
        std::function<void()> unblock;
    };
    std::unique_ptr<SqliteKeyValueStore> store;
    const auto openAndCheck = [&] {
        store = SqliteKeyValueStore::Open(file);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_FALSE(store->HasKey("StageNo"));
        store->SetInt("StageNo", 1);
        EXPECT_TRUE(store->Save());
        // Closes the in-memory store before the obstacle is lifted.
        store.reset();
    };
    // The original limits, kept so that the descriptor case can restore them.
    rlimit limits{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limits), 0);
    const Case cases[] = {
        {"no file descriptor left",
         [&] {
             // Two descriptors past the lowest free one: the store and its journal open, its
             // shared-memory index does not (and the sanitizers' own checks keep a pair).
             const int probe = ::open("/dev/null", O_RDONLY);
             ::close(probe);
             // The limit is one above the highest descriptor allowed. If the probe got 5, the
             // limit becomes 7 and 5 and 6 remain usable. Only the soft limit is lowered, so it
             // can be raised again without privilege.
             rlimit low = limits;
             low.rlim_cur = static_cast<rlim_t>(probe + 2);
             ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
         },
         openAndCheck, [&] { ::setrlimit(RLIMIT_NOFILE, &limits); }},
        {"permission denied",
         [&] {
             // Renaming needs rights on the directory and not on the file, so the store could be
             // moved aside here; that it stays put is then down to the store's decision.
             fs::permissions(file, fs::perms::none);
             fs::permissions(dir.path(), fs::perms::all);  // renaming inside it is allowed
         },
         [&] {
             EXPECT_TRUE(WithoutPrivilege([&] {
                 // Log and directory are examined in here, because when running as root this is a
                 // child whose log the parent cannot see.
                 auto s = SqliteKeyValueStore::Open(file);
                 return !s->IsPersistent() && AsideFiles().empty() &&
                        Log::Count("left untouched") == 1;
             }));
         },
         [&] { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); }},
        {"a directory named save.db-wal", [&] { fs::create_directories(file.string() + "-wal"); },
         openAndCheck, [&] { fs::remove_all(file.string() + "-wal"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        {
            auto good = SqliteKeyValueStore::Open(file);
            good->SetInt("StageNo", 9);
            ASSERT_TRUE(good->Save());
        }
        // Cleared after the good store was made, so that the count covers the blocked opening
        // alone.
        Log::ClearTail();
        c.block();
        c.open();
        c.unblock();
        ASSERT_EQ(log.Lines(), ::geteuid() == 0 && std::string(c.name) == "permission denied"
                                   ? 0u  // the line went to the child's log
                                   : 1u);
        if (log.Lines() == 1) {
            EXPECT_NE(Log::Tail()[0].find("left untouched"), std::string::npos) << Log::Tail()[0];
            EXPECT_NE(Log::Tail()[0].find("in memory"), std::string::npos) << Log::Tail()[0];
        }
        EXPECT_TRUE(AsideFiles().empty());
        // 9 is the value saved before the obstacle; a 1 would mean that the in-memory store had
        // reached the file.
        EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("StageNo", 0), 9);
    }

    // Nor is a directory in place of the store moved: SQLite never read it.
    fs::remove_all(dir.path());
    // Makes save.db itself a directory with something in it, so its content can be checked as
    // well.
    fs::create_directories(file / "inside");
    Log::ClearTail();
    EXPECT_FALSE(SqliteKeyValueStore::Open(file)->IsPersistent());
    EXPECT_EQ(log.Lines(), 1u);
    EXPECT_TRUE(fs::exists(file / "inside"));
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SqliteKeyValueStoreTest, AnUncreatableDirectoryGivesAnInMemoryStore) {
    // A regular file in the parent's place makes creating the directory fail even for root, which
    // a permission bit would not.
    WriteFile(dir / "occupied", "a file where the directory should be");
    auto store = SqliteKeyValueStore::Open(dir / "occupied" / "save.db");
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("StageNo", 2);
    EXPECT_EQ(store->GetInt("StageNo", 0), 2);
    // Nothing is written, yet Save reports success, so callers need no special case for the
    // in-memory store.
    EXPECT_TRUE(store->Save());
    ASSERT_EQ(log.Lines(), 1u);
    EXPECT_NE(Log::Tail()[0].find("occupied"), std::string::npos) << Log::Tail()[0];
}

}  // namespace
}  // namespace engine
