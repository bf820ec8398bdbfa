#pragma once
// Routines: C++20 coroutines that wait across frames, owned by a behaviour.
//
//   engine::Routine yBlink() {
//       for (int i = 0; i < 3; ++i) {
//           SetVisible(false);
//           co_await engine::WaitForSeconds{0.1f};  // scaled: frozen while the time scale is 0
//           SetVisible(true);
//           co_await engine::NextFrame{};
//       }
//   }
//   StartRoutine(yBlink());
//
// A routine runs at once up to its first wait, then resumes in the frame's routine phase (after
// Update) once its wait is over. Awaiting another Routine runs it as a child and resumes the
// parent when the child ends. Stopping a routine (or its owner's deactivation or destruction)
// destroys its frame, so code after the current wait never runs.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

/// Scaled seconds: the wait stands still while the time scale is 0.
struct WaitForSeconds {
    float seconds = 0.0f;
};
/// Real seconds: runs on while the game is paused.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};
/// Resumes in the next frame's routine phase.
struct NextFrame {};
/// Resumes in the first routine phase in which the predicate is true.
struct WaitUntil {
    std::function<bool()> predicate;
};

namespace detail {
double RoutineScaledTime();
double RoutineUnscaledTime();
int64_t RoutineFrame();
}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, Scaled, Realtime, Frame, Until };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0.0;
        int64_t frame = 0;
        std::function<bool()> predicate;
        Handle parent;
        Handle child;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w) {
            wait = Wait::Scaled;
            until = detail::RoutineScaledTime() + w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            wait = Wait::Realtime;
            until = detail::RoutineUnscaledTime() + w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = Wait::Frame;
            frame = detail::RoutineFrame();
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = Wait::Until;
            predicate = std::move(w.predicate);
            return {};
        }
        struct ChildAwaiter;
        ChildAwaiter await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }

    /// Advances the routine as the scheduler does: the first call runs it to its first wait;
    /// later calls resume it if its wait is over. Returns false once it has finished.
    bool Step(bool first);

private:
    friend struct promise_type::ChildAwaiter;
    explicit Routine(Handle h) : m_handle(h) {}
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    static bool WaitOver(promise_type& p);

    Handle m_handle;
};

/// Awaiting a Routine runs it as a child: it starts at once and the parent resumes when it ends.
struct Routine::promise_type::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.m_handle; }
    std::coroutine_handle<> await_suspend(Handle self) noexcept {
        self.promise().child = child.m_handle;
        child.m_handle.promise().parent = self;
        self.promise().wait = Wait::None;
        return child.m_handle;
    }
    void await_resume() const noexcept {}
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    return ChildAwaiter{std::move(child)};
}

}  // namespace engine
