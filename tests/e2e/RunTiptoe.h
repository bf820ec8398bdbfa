#pragma once
// Runs the real tiptoe executable, as a player or CI would, and captures what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace e2e {

struct RunResult {
    int status = -1;
    std::string output;  ///< standard output and standard error together
};

inline std::filesystem::path FreshDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tiptoe-e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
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
