#pragma once
// A loopback HTTP collector for attribution tests: takes posted events on /events, remembers the
// ones it accepted (once per event id, as a real collector de-duplicates), and answers with the
// statuses a test scripts.
#include <httplib.h>

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::test {

class LoopbackCollector {
public:
    struct Accepted {
        std::string eventId;
        std::string token;
        nlohmann::json body;
    };

    /// Listens on `port` (0: any free one) until destroyed or Stop.
    explicit LoopbackCollector(int port = 0) { Listen(port); }
    ~LoopbackCollector() { Stop(); }

    int port() const { return m_port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/events"; }

    void Stop() {
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
    }
    /// Starts again on the same port after Stop.
    void Restart() { Listen(m_port); }

    /// Answers for the next posts of `token`, oldest first; once used up, 200.
    void Script(const std::string& token, std::vector<int> statuses) {
        std::lock_guard lock(m_mutex);
        auto& s = m_script[token];
        s.insert(s.end(), statuses.begin(), statuses.end());
    }
    std::vector<Accepted> accepted() const {
        std::lock_guard lock(m_mutex);
        return m_accepted;
    }
    std::vector<std::string> acceptedTokens() const {
        std::vector<std::string> out;
        for (const auto& a : accepted()) out.push_back(a.token);
        return out;
    }
    /// Posts of the token, whatever the answer.
    int attempts(const std::string& token) const {
        std::lock_guard lock(m_mutex);
        auto it = m_attempts.find(token);
        return it == m_attempts.end() ? 0 : it->second;
    }
    /// Posts of an event id already accepted (a resend after a kill).
    int resends() const {
        std::lock_guard lock(m_mutex);
        return m_resends;
    }

private:
    void Listen(int port) {
        m_server.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
            const auto body = nlohmann::json::parse(req.body, nullptr, false);
            if (body.is_discarded() || !body.contains("event_id")) {
                res.status = 400;
                return;
            }
            const std::string id = body["event_id"], token = body.value("event_token", "");
            std::lock_guard lock(m_mutex);
            ++m_attempts[token];
            int status = 200;
            if (auto& s = m_script[token]; !s.empty()) {
                status = s.front();
                s.pop_front();
            }
            res.status = status;
            if (status < 200 || status >= 300) return;
            if (!m_ids.emplace(id, token).second) {
                ++m_resends;
                return;
            }
            m_accepted.push_back({id, token, body});
        });
        m_port = port ? (m_server.bind_to_port("127.0.0.1", port) ? port : -1)
                      : m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::yield();
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, std::deque<int>> m_script;
    std::map<std::string, int> m_attempts;
    std::map<std::string, std::string> m_ids;
    std::vector<Accepted> m_accepted;
    int m_resends = 0;
};

}  // namespace engine::test
