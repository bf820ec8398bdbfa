#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A throwing routine ends; the game goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Line("routine ended by an exception: ", e.what());
    } catch (...) {
        Log::Line("routine ended by an unknown exception");
    }
}

bool Routine::WaitOver(promise_type& p) {
    switch (p.wait) {
        case Wait::None:
            return true;
        case Wait::Scaled:
            return detail::RoutineScaledTime() >= p.until;
        case Wait::Realtime:
            return detail::RoutineUnscaledTime() >= p.until;
        case Wait::Frame:
            return detail::RoutineFrame() > p.frame;
        case Wait::Until:
            return !p.predicate || p.predicate();
    }
    return true;
}

bool Routine::Step(bool first) {
    if (!m_handle) return false;
    bool resumed = false;
    for (;;) {
        Handle h = m_handle;
        while (h.promise().child) h = h.promise().child;
        if (h.done()) {
            if (h == m_handle) return false;
            // The child ended: the parent continues from its await in the same step. The child's
            // frame is owned by the parent's awaiter and dies with it.
            Handle parent = h.promise().parent;
            parent.promise().child = {};
            parent.resume();
            continue;
        }
        if (first) {
            first = false;
            resumed = true;
            h.resume();
            continue;
        }
        if (resumed || !WaitOver(h.promise())) return true;
        resumed = true;
        h.resume();
    }
}

}  // namespace engine
