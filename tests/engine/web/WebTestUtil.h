#pragma once
// Test support for the web view: a loopback HTTP server on its own thread, and a runtime loop
// that pumps frames until a condition holds.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Runtime.h"

namespace engine::test {

/// An httplib server on 127.0.0.1 and a port of its own; routes are added before Start.
class LoopbackServer {
public:
    httplib::Server server;
    std::atomic<int> hits{0};

    LoopbackServer() {
        server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++hits;
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }
    void Start() {
        m_port = server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server.stop();
        if (m_thread.joinable()) m_thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    int m_port = 0;
    std::thread m_thread;
};

/// Runs frames of the current runtime until `done` holds or `seconds` of wall time pass.
inline bool RunFramesUntil(Runtime& runtime, const std::function<bool()>& done,
                           double seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        runtime.RunFrame(1.0f / 60.0f);
    }
    return true;
}

}  // namespace engine::test
