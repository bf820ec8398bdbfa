#pragma once
// Runs the real tiptoe executable, as a player or CI would, and captures what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace e2e {

/// The directories the process's runs wrote, removed when it ends unless a test failed: a
/// failure keeps what the game wrote for reading, and passing runs do not fill the disk that
/// later runs write their snapshots, screenshots and display cookies to.
class RunDirs {
public:
    static RunDirs& Get() {
        static RunDirs dirs;
        return dirs;
    }
    void Add(const std::filesystem::path& dir) { m_dirs.push_back(dir); }
    ~RunDirs() {
        if (::testing::UnitTest::GetInstance()->Failed()) return;
        std::error_code ignored;
        for (const auto& dir : m_dirs) std::filesystem::remove_all(dir, ignored);
    }

private:
    RunDirs() { ::testing::UnitTest::GetInstance(); }  // outlives this, so is there at the end
    std::vector<std::filesystem::path> m_dirs;
};

struct RunResult {
    int status = -1;
    std::string output;  ///< standard output and standard error together
};

inline std::filesystem::path FreshDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tiptoe-e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RunDirs::Get().Add(dir);
    return dir;
}

/// A command prefix that runs what follows under its own virtual X server with a screen of
/// `screen` ("800x900x24"). The server chooses a free display number itself, so tests side by
/// side never share one.
inline std::string VirtualDisplay(const std::string& screen) {
    return "'" TIPTOE_TEST_DIR "/e2e/in-virtual-display.sh' '" + screen + "'";
}

/// Runs a shell command line, its standard error joined to its output.
inline RunResult RunShell(const std::string& command) {
    const std::string cmd = command + " 2>&1";
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

inline RunResult RunTiptoe(const std::string& args, const std::string& env = "") {
    return RunShell(env + (env.empty() ? "" : " ") + std::string(TIPTOE_BINARY_DIR) +
                    "/app/tiptoe " + args);
}

}  // namespace e2e
