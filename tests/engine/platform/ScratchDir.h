#pragma once
// Test support: a fresh directory per test, removed afterwards, and a log that tests read
// instead of printing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"

namespace engine::test {

/// A directory of its own under the test temp directory, named after the running test.
class ScratchDir {
public:
    ScratchDir() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info ? info->test_suite_name() : "scratch") + "." +
                           (info ? info->name() : "dir") + "." + std::to_string(::getpid());
        for (char& c : name)
            if (c == '/') c = '_';
        m_path = std::filesystem::path(::testing::TempDir()) / name;
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

/// Silences the log's standard error echo and starts from an empty tail; restores the echo.
class QuietLog {
public:
    QuietLog() {
        Log::SetEchoToStderr(false);
        Log::ClearTail();
    }
    ~QuietLog() { Log::SetEchoToStderr(true); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

    std::size_t Lines() const { return Log::Tail().size(); }
};

}  // namespace engine::test
