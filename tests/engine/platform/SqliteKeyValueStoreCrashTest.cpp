// A process killed with SIGKILL at any moment never costs a saved value.
//
// The test program re-executes itself as the writer: when TIPTOE_KV_CRASH_CHILD is set, a static
// initialiser runs the writer loop before main and never returns. The writer saves ever-larger
// values and reports each one through a pipe only after Save() returned true, so every value the
// parent has read is known to be committed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "engine/platform/ScratchDir.h"
#include "engine/platform/SqliteKeyValueStore.h"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildVariable = "TIPTOE_KV_CRASH_CHILD";

// A payload of a few pages, so that a kill can land in the middle of a multi-page commit.
std::string PayloadFor(int32_t value) {
    return std::string(3000 + static_cast<std::size_t>(value % 5) * 2000, char('a' + value % 26));
}

// The writer: "<fd>:<file>" names the pipe and the store. Continues from the stored counter.
[[noreturn]] void RunWriter(const char* setting) {
    Log::SetEchoToStderr(false);
    char* rest = nullptr;
    const int fd = static_cast<int>(std::strtol(setting, &rest, 10));
    if (!rest || *rest != ':') _exit(2);
    auto store = SqliteKeyValueStore::Open(rest + 1);
    if (!store->IsPersistent()) _exit(3);
    for (int32_t value = store->GetInt("Counter", 0) + 1;; ++value) {
        store->SetInt("Counter", value);
        store->SetInt("Mirror", value);
        store->SetString("Text", std::to_string(value));
        store->SetString("Payload", PayloadFor(value));
        if (value % 2 == 0) {
            store->SetInt("EvenOnly", value);
        } else {
            store->DeleteKey("EvenOnly");
        }
        if (!store->Save()) _exit(4);
        if (write(fd, &value, sizeof value) != sizeof value) _exit(5);
    }
}

const bool s_isWriter = [] {
    if (const char* setting = std::getenv(kChildVariable)) RunWriter(setting);
    return false;
}();

struct Writer {
    pid_t pid = -1;
    int pipe = -1;  ///< read end
};

Writer StartWriter(const fs::path& file) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    // Everything the child needs is built before fork: after it only exec-safe calls are made.
    const std::string variable =
        std::string(kChildVariable) + "=" + std::to_string(fds[1]) + ":" + file.string();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};

    const pid_t pid = fork();
    if (pid == 0) {
        fcntl(fds[1], F_SETFD, 0);  // the write end survives exec
        execve(self, argv, env.data());
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// Reads one reported value; false at end of stream or after `timeout` without one.
bool ReadValue(int fd, int32_t& value, std::chrono::milliseconds timeout) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    return read(fd, &value, sizeof value) == sizeof value;
}

TEST(SqliteKeyValueStoreCrash, KilledWritersNeverLoseACommittedValue) {
    test::QuietLog log;
    test::ScratchDir dir;
    const fs::path file = dir / "save.db";
    // TIPTOE_KV_CRASH_SEED=N replays a failed run; the seed is in every failure's trace.
    const char* replay = std::getenv("TIPTOE_KV_CRASH_SEED");
    const unsigned seed =
        replay && *replay ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10))
                          : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with TIPTOE_KV_CRASH_SEED=" +
                 std::to_string(seed) + ")");
    std::mt19937 random(seed);

    constexpr int kKills = 50;
    int32_t lastReported = 0;
    int killsDuringStartUp = 0;
    int unreportedCommits = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Writer writer = StartWriter(file);
        ASSERT_GT(writer.pid, 0);

        // A quarter of the kills land while the writer starts and opens the store; the others
        // after a random number of saves, at a random moment within the following save.
        const bool duringStartUp = random() % 4 == 0;
        if (duringStartUp) {
            ++killsDuringStartUp;
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 150'000));
        } else {
            const int saves = 1 + static_cast<int>(random() % 300);
            for (int i = 0; i < saves; ++i) {
                int32_t value = 0;
                ASSERT_TRUE(ReadValue(writer.pipe, value, std::chrono::seconds(30)))
                    << "the writer stopped reporting";
                ASSERT_GT(value, lastReported);
                lastReported = value;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 2'000));
        }
        kill(writer.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer.pid, &status, 0), writer.pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;
        // Values still in the pipe were committed before the kill.
        for (int32_t value = 0; ReadValue(writer.pipe, value, std::chrono::milliseconds(0));)
            lastReported = value;
        close(writer.pipe);

        Log::ClearTail();
        auto store = SqliteKeyValueStore::Open(file);
        ASSERT_TRUE(store->IsPersistent());
        ASSERT_EQ(log.Lines(), 0u) << Log::Tail().front();
        const int32_t counter = store->GetInt("Counter", 0);
        ASSERT_GE(counter, lastReported);
        if (counter > lastReported) ++unreportedCommits;
        // Every key holds the value of the same, last committed save.
        if (counter > 0) {
            EXPECT_EQ(store->GetInt("Mirror", 0), counter);
            EXPECT_EQ(store->GetString("Text", ""), std::to_string(counter));
            EXPECT_TRUE(store->GetString("Payload", "") == PayloadFor(counter));
            EXPECT_EQ(store->GetInt("EvenOnly", -1), counter % 2 == 0 ? counter : -1);
        }
        lastReported = counter;
    }
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos);
    EXPECT_GT(lastReported, 0);
    RecordProperty("KillsDuringStartUp", killsDuringStartUp);
    RecordProperty("KillsAfterCommitBeforeReport", unreportedCommits);
    RecordProperty("LastValue", lastReported);
}

}  // namespace
}  // namespace engine
