#pragma once
// Listeners<Args...>: the callbacks a widget fires (a button's click, a toggle's value change).
//
// Invoke walks a copy of the list, so a listener may add listeners (they run from the next
// Invoke on), remove all of them, or destroy the widget that fires: the copy keeps the running
// call alive and the widget's state is not touched after the walk.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Listeners {
public:
    using Callback = std::function<void(Args...)>;

    /// Empty callbacks are ignored: a callback that is not set is not invoked.
    void AddListener(Callback callback) {
        if (callback) m_callbacks.push_back(std::move(callback));
    }
    void RemoveAllListeners() { m_callbacks.clear(); }
    size_t count() const { return m_callbacks.size(); }

    void Invoke(Args... args) const {
        if (m_callbacks.empty()) return;
        const std::vector<Callback> snapshot = m_callbacks;
        for (const Callback& c : snapshot) c(args...);
    }

private:
    std::vector<Callback> m_callbacks;
};

}  // namespace engine
