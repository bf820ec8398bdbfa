#pragma once
// The debug log: single lines, no levels. Every line goes to standard error and to an in-memory
// tail, so that tests can assert the exact diagnostics instead of printing them.
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    /// Writes one line. Embedded newlines are replaced by spaces: a message is always one line.
    static void Write(std::string_view line);

    /// Streams every argument into one line: Log::Line("stage '", name, "': no player marker").
    template <class... Args>
    static void Line(const Args&... args) {
        std::ostringstream out;
        (out << ... << args);
        Write(out.str());
    }

    /// The most recent lines, oldest first (at most TailCapacity()).
    static std::vector<std::string> Tail();
    /// Lines written since the tail was last cleared that contain `needle`.
    static std::size_t Count(std::string_view needle);
    static void ClearTail();
    static constexpr std::size_t TailCapacity() { return 512; }

    /// Standard error is on by default; tests that expect errors may silence it.
    static void SetEchoToStderr(bool echo);
};

}  // namespace engine
