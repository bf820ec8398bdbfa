// The desktop attribution client against a loopback collector: durable outbox, order, retries,
// refusals, a collector that is down, and kills of the process while it sends.
#include "engine/platform/DesktopAttributionSdk.h"

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>

#include "LoopbackCollector.h"
#include "ScratchDir.h"
#include "engine/core/MainThreadQueue.h"

// Runs a client through its public calls against an HTTP collector on loopback, then checks what
// the collector accepted, what is still queued and what was logged. The outbox file in a per-test
// scratch directory is the state that successive clients within one test share. The usual path is
// Client, Start, TrackEvent, then WaitUntilKept for the file or WaitUntilSent for the collector,
// before the results are checked. Counts made by onKept are read after MainThreadQueue::RunPosted,
// which runs the posted callbacks on the test's thread. The kill test starts this same executable
// again as a child process and reads its reports through a pipe.
extern char** environ;

namespace {

using engine::AttributionConfig;
using engine::DesktopAttributionSdk;
using engine::test::LoopbackCollector;

// Carries the child's arguments; the child test skips itself when it is not set.
constexpr const char* kChildVariable = "TIPTOE_ATTRIBUTION_CHILD";

AttributionConfig Config() {
    AttributionConfig c;
    c.appToken = "apptoken1234";
    c.environment = 0;
    return c;
}

// Only opens the client. Events can be tracked at once, but sending waits until the test calls
// Start. An empty endpoint gives a client that keeps its events queued.
std::unique_ptr<DesktopAttributionSdk> Client(const std::filesystem::path& file,
                                              const std::string& endpoint,
                                              long timeoutSeconds = 5) {
    DesktopAttributionSdk::Options o;
    o.file = file;
    o.endpoint = endpoint;
    o.retryBaseSeconds = 0.01;  // quick retries, so that the tests stay short
    // A low cap, so that a client which failed many times while the collector was down tries again
    // soon after Restart.
    o.retryMaxSeconds = 0.1;
    o.timeoutSeconds = timeoutSeconds;
    return DesktopAttributionSdk::Open(o);
}

// The callback stores the bare pointer, so the counter must still exist whenever RunPosted may run
// it. With null, onKept stays unset.
engine::TrackOptions OncePerInstall(int* kept = nullptr) {
    engine::TrackOptions o;
    o.oncePerInstall = true;
    if (kept) o.onKept = [kept] { ++*kept; };
    return o;
}

/// Seconds that `fn` takes.
template <class Fn>
double Timed(Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class DesktopAttributionSdkTest : public ::testing::Test {
protected:
    // Locals of a test body are destroyed before the fixture's members, so a client is gone before
    // its directory object is.
    engine::test::ScratchDir dir;
    engine::test::QuietLog log;
    std::filesystem::path file() const { return dir / "attribution.db"; }
};

TEST_F(DesktopAttributionSdkTest, EventsTrackedWhileTheCollectorIsDownArriveOnceItIsUp) {
    LoopbackCollector collector;
    // The constructor has already bound a free port, so url() names a real port where nobody
    // listens now, and Restart binds that same port.
    collector.Stop();
    auto sdk = Client(file(), collector.url());
    sdk->Start(Config());
    for (const char* token : {"aaa111", "bbb222", "ccc333"}) sdk->TrackEvent(token);
    // Several refused attempts, however slow the machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sdk->FailedAttempts() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(sdk->FailedAttempts(), 3);
    EXPECT_EQ(sdk->QueuedEvents(), 3);

    collector.Restart();
    ASSERT_TRUE(sdk->WaitUntilSent(20));
    EXPECT_EQ(collector.acceptedTokens(), (std::vector<std::string>{"aaa111", "bbb222", "ccc333"}));
}

TEST_F(DesktopAttributionSdkTest, AThousandQueuedEventsDrainInOrder) {
    LoopbackCollector collector;
    auto sdk = Client(file(), collector.url());
    std::vector<std::string> tokens;
    // Tracked before the start: kept, and sent once the client has started.
    for (int i = 0; i < 1000; ++i) {
        tokens.push_back("e" + std::to_string(i));
        sdk->TrackEvent(tokens.back());
    }
    EXPECT_EQ(sdk->QueuedEvents(), 1000);
    EXPECT_TRUE(collector.accepted().empty());
    sdk->Start(Config());
    // Each event is a post of its own, so this allows time for a thousand round trips.
    ASSERT_TRUE(sdk->WaitUntilSent(120));
    EXPECT_EQ(collector.acceptedTokens(), tokens);
}

TEST_F(DesktopAttributionSdkTest, ServerErrorsAreRetriedAndRefusalsDroppedWithOneLine) {
    LoopbackCollector collector;
    // The scripted answers are used up in order and then the collector says 200: "first1" gets
    // 500, 503, 200, which makes three attempts. "second" gets 400 once and must not be posted
    // again.
    collector.Script("first1", {500, 503});
    collector.Script("second", {400});
    auto sdk = Client(file(), collector.url());
    sdk->Start(Config());
    for (const char* token : {"first1", "second", "third3"}) sdk->TrackEvent(token);
    ASSERT_TRUE(sdk->WaitUntilSent(20));
    EXPECT_EQ(collector.acceptedTokens(), (std::vector<std::string>{"first1", "third3"}));
    EXPECT_EQ(collector.attempts("first1"), 3);
    EXPECT_EQ(collector.attempts("second"), 1);
    EXPECT_EQ(engine::Log::Count("refused with HTTP 400; dropped"), 1u);
    // The token in quotes shows that the single log line names the event that was dropped.
    EXPECT_EQ(engine::Log::Count("'second'"), 1u);
}

TEST_F(DesktopAttributionSdkTest, EachPostCarriesTheConfigurationAndNoSecretParts) {
    LoopbackCollector collector;
    auto sdk = Client(file(), collector.url());
    EXPECT_EQ(sdk->DeviceId(), "") << "no identifier before the first start";
    AttributionConfig config = Config();
    config.hasAppSecret = true;
    // The first number is the id, which is posted as app_secret_id. The four after it are the
    // secret parts, which must stay out of the body.
    config.appSecret = {42, 111111111111, 222222222222, 333333333333, 444444444444};
    sdk->Start(config);
    sdk->TrackEvent("lnch01");
    ASSERT_TRUE(sdk->WaitUntilSent(20));
    // A copy taken under the collector's lock. It needs a name because `body` below refers into
    // it.
    const auto accepted = collector.accepted();
    ASSERT_EQ(accepted.size(), 1u);
    const nlohmann::json& body = accepted[0].body;
    EXPECT_EQ(body["app_token"], "apptoken1234");
    EXPECT_EQ(body["environment"], "sandbox");
    EXPECT_EQ(body["event_token"], "lnch01");
    EXPECT_EQ(body["device_id"], sdk->DeviceId());
    EXPECT_EQ(body["event_id"].get<std::string>().size(), 36u);
    EXPECT_EQ(body["created_at"].get<std::string>().back(), 'Z');
    EXPECT_EQ(body["app_secret_id"], 42);
    // Searches the whole serialized body, so the part would be found under whatever key it was
    // sent.
    EXPECT_EQ(body.dump().find("111111111111"), std::string::npos);
}

TEST_F(DesktopAttributionSdkTest, WithoutAnEndpointEventsStayQueuedAcrossRestarts) {
    std::string id;
    {
        auto sdk = Client(file(), "");
        EXPECT_EQ(engine::Log::Count("Attribution: no endpoint in the SDK settings; events stay "
                                     "queued"),
                  1u);
        sdk->Start(Config());
        sdk->TrackEvent("kept01");
        sdk->TrackEvent("kept02");
        // The id and both events must be in the file before this client is destroyed, since the
        // next one has nothing else to read them from.
        ASSERT_TRUE(sdk->WaitUntilKept(20));
        id = sdk->DeviceId();
        EXPECT_EQ(id.size(), 36u);
    }
    LoopbackCollector collector;
    auto sdk = Client(file(), collector.url());
    ASSERT_TRUE(sdk->WaitUntilKept(20));
    // Checked before Start, so the id can only have come from the file.
    EXPECT_EQ(sdk->DeviceId(), id) << "kept in the client's own file";
    EXPECT_EQ(sdk->QueuedEvents(), 2);
    sdk->Start(Config());
    ASSERT_TRUE(sdk->WaitUntilSent(20));
    EXPECT_EQ(collector.acceptedTokens(), (std::vector<std::string>{"kept01", "kept02"}));
}

TEST_F(DesktopAttributionSdkTest, SuppressSilencesTheClientsOwnLines) {
    auto sdk = Client(file(), "");
    AttributionConfig config = Config();
    config.logLevel = 7;
    config.allowSuppressLogLevel = true;
    // Opening with an empty endpoint logs a line of its own, before the configuration is known.
    // Clearing the tail leaves only lines from Start onwards to be counted.
    engine::Log::ClearTail();
    sdk->Start(config);
    sdk->RequestTrackingAuthorization([](int) { FAIL() << "no answer on desktop"; });
    EXPECT_EQ(engine::Log::Count("Attribution:"), 0u);
}

// --- A file or a network that does not cooperate ---------------------------------------------

TEST_F(DesktopAttributionSdkTest, ALockedOutboxNeverStallsTheCallerAndKeepsTheEventOnceFree) {
    {
        auto sdk = Client(file(), "");
        ASSERT_TRUE(sdk->WaitUntilKept(20));  // the file exists, as after a first run
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read. The exclusive locking
    // mode, set before the first access, shuts them out as well.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::unique_ptr<DesktopAttributionSdk> sdk;
    int kept = 0;
    const double seconds = Timed([&] {
        // Opening is timed too, since the constructor path must not wait for the file either.
        sdk = Client(file(), "");
        sdk->Start(Config());
        sdk->TrackEvent("lnch01");
        sdk->TrackEvent("usrc01", OncePerInstall(&kept));
    });
    EXPECT_LT(seconds, 0.5) << "the caller waited on the file";
    RecordProperty("callerMilliseconds", static_cast<int>(seconds * 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Runs whatever the client has posted by now, so that a callback made too early would show in
    // `kept`.
    engine::MainThreadQueue::RunPosted();
    EXPECT_EQ(kept, 0) << "not kept while the file is locked";
    EXPECT_EQ(sdk->QueuedEvents(), 2);
    EXPECT_EQ(sdk->DeviceId(), "") << "none until the file has one";
    // One line for the whole outage, however often the client tried the file in that time.
    EXPECT_EQ(engine::Log::Count("events wait in memory"), 1u);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode COMMIT does not give up the file lock; closing the connection
    // does.
    sqlite3_close(other);
    ASSERT_TRUE(sdk->WaitUntilKept(20));
    engine::MainThreadQueue::RunPosted();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(sdk->DeviceId().size(), 36u);
    EXPECT_EQ(engine::Log::Count("the attribution outbox can be used again"), 1u);
}

TEST_F(DesktopAttributionSdkTest, ADirectoryInPlaceOfTheOutboxSendsFromMemoryAndKeepsOnAnswer) {
    // SQLite cannot open a directory as a database, so this outbox stays unusable for the whole
    // test.
    std::filesystem::create_directory(file());
    LoopbackCollector collector;
    collector.Stop();
    auto sdk = Client(file(), collector.url());
    int kept = 0;
    const double seconds = Timed([&] {
        sdk->Start(Config());
        sdk->TrackEvent("usrc01", OncePerInstall(&kept));
    });
    EXPECT_LT(seconds, 0.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    engine::MainThreadQueue::RunPosted();
    EXPECT_EQ(kept, 0) << "neither written nor answered yet";
    EXPECT_EQ(engine::Log::Count("cannot open the attribution outbox"), 1u);

    collector.Restart();
    ASSERT_TRUE(sdk->WaitUntilSent(20));
    engine::MainThreadQueue::RunPosted();
    // With no file to write to, the collector's answer is what makes the event count as kept.
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(collector.acceptedTokens(), (std::vector<std::string>{"usrc01"}));
}

TEST_F(DesktopAttributionSdkTest, AOncePerInstallEventTrackedAgainKeepsItsIdAndIsAcceptedOnce) {
    // A start keeps the event and dies before the game records so; the next start tracks it
    // again, and so does one after it was sent.
    for (int run = 0; run < 2; ++run) {
        auto sdk = Client(file(), "");
        sdk->Start(Config());
        sdk->TrackEvent("usrc01", OncePerInstall());
        ASSERT_TRUE(sdk->WaitUntilKept(20));
        // The second pass finds the event of the first in the same file, and tracking it again
        // must not add another row.
        EXPECT_EQ(sdk->QueuedEvents(), 1) << "the outbox holds it once";
    }
    LoopbackCollector collector;
    auto sdk = Client(file(), collector.url());
    sdk->Start(Config());
    ASSERT_TRUE(sdk->WaitUntilSent(20));
    // The outbox has been emptied, so this goes out as a new post. Its id is the same, so the
    // collector counts a resend and accepts nothing: one accepted, one resend.
    sdk->TrackEvent("usrc01", OncePerInstall());
    ASSERT_TRUE(sdk->WaitUntilSent(20));
    ASSERT_EQ(collector.accepted().size(), 1u);
    EXPECT_EQ(collector.resends(), 1);
    // The id follows from the device id and the token, which is why separate runs arrive at the
    // same one.
    EXPECT_EQ(collector.accepted()[0].eventId,
              engine::AttributionOutbox::DerivedEventId(sdk->DeviceId(), "usrc01"));
    // Events of other kinds get a fresh id each time.
    sdk->TrackEvent("lnch01");
    // Same token, but two ids: with the one accepted above that makes three.
    sdk->TrackEvent("lnch01");
    ASSERT_TRUE(sdk->WaitUntilSent(20));
    EXPECT_EQ(collector.accepted().size(), 3u);
}

TEST_F(DesktopAttributionSdkTest, TheOutboxIsTheUsersAlone) {
    // Under this mask new directories would ordinarily get 0755 and new files 0644, so the
    // owner-only modes below have to come from the client.
    const mode_t oldMask = ::umask(022);
    const std::filesystem::path data = dir / "data" / "attribution.db";
    auto sdk = Client(data, "");
    sdk->Start(Config());
    sdk->TrackEvent("lnch01");
    ASSERT_TRUE(sdk->WaitUntilKept(20));
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(dir / "data").permissions() & perms::all, perms::owner_all);
    // SQLite keeps the -wal and -shm files beside the database while it is open, so the client
    // must still be alive here.
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_EQ(std::filesystem::status(data.string() + suffix).permissions() & perms::all,
                  perms::owner_read | perms::owner_write)
            << "attribution.db" << suffix;
    ::umask(oldMask);
}

/// A collector that takes a post and then never answers it, or answers it a byte at a time,
/// until released.
class StallingCollector {
public:
    explicit StallingCollector(bool drip) {
        m_server.Post("/events", [this, drip](const httplib::Request&, httplib::Response& res) {
            // Counted before the stall, so a test can tell that a transfer has reached the
            // collector.
            ++m_posts;
            if (drip) {
                // Sends a byte every 50 ms, so the connection is never idle for long and yet the
                // answer never ends.
                res.set_chunked_content_provider(
                    "text/plain", [this](size_t, httplib::DataSink& sink) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        if (m_released) {
                            sink.done();
                            return true;
                        }
                        return sink.write("x", 1);
                    });
                return;
            }
            while (!m_released) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::yield();
    }
    ~StallingCollector() {
        // Must come before stop and join: a handler still looping on the flag would keep the
        // server thread from finishing.
        m_released = true;
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/events"; }
    int posts() const { return m_posts; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<int> m_posts{0};
    std::atomic<bool> m_released{false};
};

TEST_F(DesktopAttributionSdkTest, QuittingCancelsATransferThatHangsOrDripsAndKeepsTheEvent) {
    for (const bool drip : {false, true}) {
        StallingCollector stalling(drip);
        // Far above the one second allowed below, so a quit that merely waited for the timeout
        // would fail the test.
        auto sdk = Client(file(), stalling.url(), /*timeoutSeconds=*/30);
        sdk->Start(Config());
        sdk->TrackEvent(drip ? "drip01" : "hang01");
        // Waits up to 20 s (2000 times 10 ms) for the post to arrive.
        for (int i = 0; i < 2000 && stalling.posts() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GT(stalling.posts(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // under way
        // Destroying the client is the quit being timed. The collector is still stalling, as it is
        // released only at the end of the pass.
        const double seconds = Timed([&] { sdk.reset(); });
        EXPECT_LT(seconds, 1.0) << (drip ? "dripping" : "hanging") << " collector";
        RecordProperty(drip ? "quitDripMilliseconds" : "quitHangMilliseconds",
                       static_cast<int>(seconds * 1000));
    }
    LoopbackCollector collector;
    auto sdk = Client(file(), collector.url());
    sdk->Start(Config());
    ASSERT_TRUE(sdk->WaitUntilSent(20));
    // Both passes used the same file, so both events were left in it, and they go out oldest
    // first.
    EXPECT_EQ(collector.acceptedTokens(), (std::vector<std::string>{"hang01", "drip01"}));
}

// --- Kills while sending ----------------------------------------------------------------------

// Runs only inside a child started by the kill test: tracks numbered events as fast as it can
// and says on standard output which events the client has kept, until it is killed.
TEST(AttributionKillChild, DISABLED_TracksUntilKilled) {
    const char* childArgs = std::getenv(kChildVariable);
    if (!childArgs) GTEST_SKIP() << "started only by the kill test";
    engine::Log::SetEchoToStderr(false);
    const std::string s = childArgs;  // "<file>|<endpoint>|<prefix>"
    // Neither the file nor the endpoint may contain a bar. For "F|E|r7", a is 1 and b is 3, which
    // gives "F", "E" and the prefix "r7"; the tokens are then r7-0, r7-1 and so on.
    const size_t a = s.find('|'), b = s.find('|', a + 1);
    auto sdk = Client(s.substr(0, a), s.substr(a + 1, b - a - 1));
    sdk->Start(Config());
    for (int i = 0;; ++i) {
        const std::string token = s.substr(b + 1) + "-" + std::to_string(i);
        engine::TrackOptions options;
        // Captures the token by value, because the callback runs after this pass of the loop may
        // have ended.
        options.onKept = [token] {
            std::printf("tracked %s\n", token.c_str());
            // Output to a pipe is buffered in full, so without the flush a kill would lose reports
            // already made.
            std::fflush(stdout);
        };
        sdk->TrackEvent(token, std::move(options));
        engine::MainThreadQueue::RunPosted();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

/// Starts the child above; its standard output comes through `out`.
pid_t SpawnChild(const std::string& childArgs, int& out) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    // Added to a copy of the environment, so the parent's own stays as it was.
    env.push_back(std::string(kChildVariable) + "=" + childArgs);
    // These point into the strings of `env`, so they are taken only once it has stopped growing; a
    // reallocation would leave them dangling.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // On Linux this link leads to the running executable, so the child is this same test program,
    // filtered down to the child test.
    std::string exe = "/proc/self/exe", filter = "--gtest_filter=AttributionKillChild.*",
                disabled = "--gtest_also_run_disabled_tests", quiet = "--gtest_brief=1";
    char* argv[] = {exe.data(), filter.data(), disabled.data(), quiet.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or reading would never reach end of file after the child
    // dies.
    close(fds[1]);
    // The caller now owns the read end and has to close it.
    out = fds[0];
    return pid;
}

TEST_F(DesktopAttributionSdkTest, KillsWhileSendingLoseNothingAndDuplicateNothing) {
    LoopbackCollector collector;
    // Tokens the child reported as kept; each of these must reach the collector.
    std::set<std::string> tracked;
    // A fixed seed, so the series of delays is the same in each run of the test.
    std::mt19937 random(12345);
    constexpr int kKills = 50;
    // The runs share one outbox file, so a child also takes over what the killed ones left unsent.
    // The run number in the prefix keeps their tokens apart.
    for (int run = 0; run < kKills; ++run) {
        int out = -1;
        const pid_t pid =
            SpawnChild(file().string() + "|" + collector.url() + "|r" + std::to_string(run), out);
        ASSERT_GT(pid, 0);
        FILE* lines = fdopen(out, "r");
        char line[256];
        // Once the child is tracking (and so sending), kill it a random moment later.
        ASSERT_NE(std::fgets(line, sizeof line, lines), nullptr);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        // SIGKILL cannot be caught, so no destructor or flush runs in the child.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Shows that the child died by the signal and had not exited by itself.
        EXPECT_TRUE(WIFSIGNALED(status));
        // The first line was read before the kill, so it is handled before reading on. The rest of
        // the pipe stays readable after the child's death.
        do {
            std::string l = line;
            // A line without its newline may be cut short and is not counted. "tracked r3-17\n"
            // has 14 characters, so substr(8, 5) gives "r3-17".
            if (l.rfind("tracked ", 0) == 0 && l.back() == '\n')
                tracked.insert(l.substr(8, l.size() - 9));
        } while (std::fgets(line, sizeof line, lines));
        std::fclose(lines);
    }
    // A last run with nobody killing it empties the outbox.
    auto sdk = Client(file(), collector.url());
    sdk->Start(Config());
    ASSERT_TRUE(sdk->WaitUntilSent(120));

    std::map<std::string, int> accepted;  // token → accepted event ids
    for (const auto& a : collector.accepted()) ++accepted[a.token];
    // The collector accepts an event id once, so a count of 2 would mean that one tracked event
    // was sent under two ids.
    for (const auto& [token, ids] : accepted) EXPECT_EQ(ids, 1) << token << " accepted twice";
    size_t missing = 0;
    // Checked in this direction only: a child can be killed after keeping an event but before
    // reporting it, so the collector may hold more.
    for (const auto& token : tracked) missing += accepted.count(token) ? 0 : 1;
    EXPECT_EQ(missing, 0u) << "of " << tracked.size() << " tracked events";
    // Guards against passing with next to nothing tracked.
    EXPECT_GT(tracked.size(), static_cast<size_t>(kKills));
    RecordProperty("tracked", static_cast<int>(tracked.size()));
    // Recorded and not limited, since a kill between the collector's answer and the outbox noting
    // it leads to a legitimate resend.
    RecordProperty("resends", collector.resends());
}

}  // namespace
