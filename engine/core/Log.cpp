/*
 * One process-wide buffer serves every call here, and its mutex covers the echo as well as the
 * buffer, so lines from different threads keep the same order in both.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {

// Platform adapters may log from their worker threads, so the tail is guarded.
struct LogState {
    std::mutex mutex;
    std::deque<std::string> tail;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Write(std::string_view line) {
    std::string text(line);
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Must come before the push, which moves `text` away.
    if (s.echo) std::fprintf(stderr, "%s\n", text.c_str());
    s.tail.push_back(std::move(text));
    // Each call adds one line, so a single pop keeps the bound: the 513th line drops the oldest.
    if (s.tail.size() > TailCapacity()) s.tail.pop_front();
}

std::vector<std::string> Log::Tail() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return {s.tail.begin(), s.tail.end()};
}

std::size_t Log::Count(std::string_view needle) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::size_t n = 0;
    // Counts lines, not occurrences, among those still retained; an empty needle matches every
    // line.
    for (const std::string& line : s.tail)
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}

void Log::ClearTail() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.tail.clear();
}

void Log::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

}  // namespace engine
