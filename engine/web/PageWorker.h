#pragma once
// PageWorker: one web view's page, read, laid out and turned into a PageDrawing on a thread of
// its own, so that a large or hostile page never costs the game a frame. The owner (main thread)
// posts the content, the viewport and the subresources as they arrive; each layout's result
// comes back through a queue the owner drains once a frame. Posts never wait for the thread:
// work that arrives while it is busy is merged and done next, newest content first.
//
// Each SetContent starts a generation; results and arrivals of older ones are dropped.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class PageDrawing;

class PageWorker {
public:
    struct Request {
        std::string address;
        bool stylesheet = false;  ///< false: an image
    };
    struct Result {
        uint64_t generation = 0;
        std::shared_ptr<const PageDrawing> drawing;  ///< null when refused
        std::string refusal;                         ///< why the page cannot be shown
        std::vector<Request> requests;               ///< subresources to fetch, each once
        std::vector<std::string> notes;              ///< one log line each
    };

    PageWorker();
    /// Drops what is posted, lets the job under way end (its budget bounds it) and joins.
    ~PageWorker();
    PageWorker(const PageWorker&) = delete;
    PageWorker& operator=(const PageWorker&) = delete;

    /// Replaces the page; returns its generation.
    uint64_t SetContent(std::string html, std::string url);
    /// The viewport to lay out for (CSS pixels, screen pixels per CSS pixel). Nothing is laid out
    /// before the first one.
    void SetViewport(int cssWidth, int cssHeight, float scale);
    void ProvideStylesheet(uint64_t generation, std::string url, bool ok, std::string css);
    void ProvideImage(uint64_t generation, std::string url, int width, int height,
                      std::vector<uint8_t> rgba, int pixelWidth, int pixelHeight);

    /// Results finished since the last call, oldest first. Never blocks.
    std::vector<Result> TakeResults();
    /// Blocks until a result is ready or `timeoutMs` passes (tests, benchmarks).
    bool WaitForResult(long timeoutMs);

private:
    struct Arrival;
    struct Work;
    void Run();
    /// Queues a stylesheet or image for the page it was asked for; a later page drops it.
    void Deliver(Arrival arrival);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::unique_ptr<Work> m_work;  ///< posted, not yet taken by the thread
    std::vector<Result> m_results;
    uint64_t m_generation = 0;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace engine
