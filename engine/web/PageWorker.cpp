/*
 * Runs a page's reading and layout on a background thread and passes work in and results out under
 * one mutex. Posts from the owner are merged into m_work; Run swaps that object for an empty one,
 * works on it without the lock and queues a Result when there is something new to tell. The page
 * and its loop state belong to Run alone, so they need no locking. Generation numbers tie arrivals
 * and results to the content they were made for.
 */
#include "engine/web/PageWorker.h"

#include <chrono>
#include <optional>
#include <utility>

#include "engine/web/HtmlPage.h"
#include "engine/web/PageDrawing.h"

namespace engine {

// A stylesheet or an image in one shape: `stylesheet` tells whether ok and css, or the sizes and
// rgba, are filled in.
struct PageWorker::Arrival {
    uint64_t generation = 0;
    std::string url;
    bool stylesheet = false;
    bool ok = false;
    std::string css;
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    std::vector<uint8_t> rgba;
};

// What was posted since the thread last took work. A newer content or viewport overwrites the
// waiting one, while arrivals add up, so a burst of posts costs one layout.
struct PageWorker::Work {
    struct Content {
        uint64_t generation = 0;
        std::string html, url;
    };
    struct Viewport {
        int cssWidth = 0, cssHeight = 0;
        float scale = 1.0f;
    };
    std::optional<Content> content;
    std::optional<Viewport> viewport;
    std::vector<Arrival> arrivals;
};

PageWorker::PageWorker() : m_work(std::make_unique<Work>()) {
    // Started in the constructor's body, when m_work and the other members that Run reads already
    // exist.
    m_thread = std::thread([this] { Run(); });
}

PageWorker::~PageWorker() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that it cannot fall between Run's check of the condition and its
        // going to sleep, which would lose the wake-up and make join wait forever.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

uint64_t PageWorker::SetContent(std::string html, std::string url) {
    uint64_t generation;
    {
        std::lock_guard lock(m_mutex);
        // The first page gets 1, which leaves 0 to mean that there is no content yet.
        generation = ++m_generation;
        m_work->content = Work::Content{generation, std::move(html), std::move(url)};
        // These arrivals were for the page just replaced. Clearing them under the same lock that
        // raises the generation leaves only arrivals for the current page in m_work.
        m_work->arrivals.clear();
    }
    m_wake.notify_all();
    return generation;
}

void PageWorker::SetViewport(int cssWidth, int cssHeight, float scale) {
    {
        std::lock_guard lock(m_mutex);
        m_work->viewport = Work::Viewport{cssWidth, cssHeight, scale};
    }
    m_wake.notify_all();
}

void PageWorker::ProvideStylesheet(uint64_t generation, std::string url, bool ok, std::string css) {
    Arrival a;
    a.generation = generation;
    a.url = std::move(url);
    a.stylesheet = true;
    a.ok = ok;
    a.css = std::move(css);
    Deliver(std::move(a));
}

void PageWorker::ProvideImage(uint64_t generation, std::string url, int width, int height,
                              std::vector<uint8_t> rgba, int pixelWidth, int pixelHeight) {
    Arrival a;
    a.generation = generation;
    a.url = std::move(url);
    a.width = width;
    a.height = height;
    a.pixelWidth = pixelWidth;
    a.pixelHeight = pixelHeight;
    a.rgba = std::move(rgba);
    Deliver(std::move(a));
}

void PageWorker::Deliver(Arrival arrival) {
    {
        std::lock_guard lock(m_mutex);
        // Compared under the lock, so no SetContent can come between the check and the queueing.
        if (arrival.generation != m_generation) return;
        m_work->arrivals.push_back(std::move(arrival));
    }
    m_wake.notify_all();
}

std::vector<PageWorker::Result> PageWorker::TakeResults() {
    std::lock_guard lock(m_mutex);
    std::vector<Result> out;
    // The swap keeps the lock short and leaves the queue empty. Results are not filtered here: one
    // from an earlier page may be among them, and its generation tells.
    out.swap(m_results);
    return out;
}

bool PageWorker::WaitForResult(long timeoutMs) {
    std::unique_lock lock(m_mutex);
    // True at once when a result is already queued, false when the time runs out. The result stays
    // in the queue for TakeResults.
    return m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return !m_results.empty(); });
}

void PageWorker::Run() {
    // The page lives on this thread: its faces and glyph atlas are this thread's.
    HtmlPage page;
    uint64_t generation = 0;
    std::optional<Work::Viewport> viewport;
    // The drawing last posted, compared by pointer to spot a new one. Holding it also keeps its
    // address from being reused by a later drawing.
    std::shared_ptr<const PageDrawing> posted;
    bool refusalPosted = false;
    bool fresh = false;  ///< new content whose first result is still to be posted
    for (;;) {
        std::unique_ptr<Work> work;
        {
            std::unique_lock lock(m_mutex);
            // The condition is checked before sleeping, so posts made during a layout are found
            // even though nobody was waiting when they were notified.
            m_wake.wait(lock, [&] {
                return m_stop || m_work->content || m_work->viewport || !m_work->arrivals.empty();
            });
            if (m_stop) return;
            // From here on new posts go into the fresh Work, and the lock is not held during the
            // layout.
            work = std::exchange(m_work, std::make_unique<Work>());
        }
        Result result;
        // Content goes in before the arrivals, since arrivals taken along with it belong to the
        // new page.
        if (work->content) {
            generation = work->content->generation;
            page.SetContent(work->content->html, std::move(work->content->url));
            work->content.reset();
            posted.reset();
            refusalPosted = false;
            fresh = true;
        }
        // Kept across pages, so new content is laid out for the last known viewport without a new
        // SetViewport.
        if (work->viewport) viewport = work->viewport;
        for (Arrival& a : work->arrivals) {
            if (a.generation != generation) continue;
            if (a.stylesheet) {
                if (!page.ProvideStylesheet(a.url, a.ok, std::move(a.css)))
                    result.notes.push_back("web view: stylesheet '" + a.url +
                                           "' left out: the page's stylesheets passed " +
                                           std::to_string(HtmlPage::kMaxStylesheetBytes >> 10) +
                                           " KB");
            } else if (!page.ProvideImage(a.url, a.width, a.height, std::move(a.rgba),
                                          a.pixelWidth, a.pixelHeight)) {
                result.notes.push_back("web view: image '" + a.url +
                                       "' shown as an empty box: the page's images passed " +
                                       std::to_string(HtmlPage::kMaxImageBytes >> 20) + " MB");
            }
        }
        if (!viewport || generation == 0) continue;
        page.Layout(viewport->cssWidth, viewport->cssHeight, viewport->scale);
        result.generation = generation;
        result.drawing = page.Drawing();
        result.refusal = page.refusal();
        for (std::string& address : page.TakeRequests()) {
            // Asked before the address is moved into the request.
            const bool stylesheet = page.IsStylesheetRequest(address);
            result.requests.push_back({std::move(address), stylesheet});
        }
        // `fresh` gives each page taken up for layout at least one result, even one whose drawing
        // is null and so equal to the reset `posted`. After that, a layout that changes nothing
        // stays silent, and a refusal is not repeated on its own account.
        const bool news = fresh || result.drawing != posted || (!result.refusal.empty() && !refusalPosted) ||
                          !result.requests.empty() || !result.notes.empty();
        if (!news) continue;
        fresh = false;
        // Both are noted before the result is moved into the queue.
        posted = result.drawing;
        refusalPosted = !result.refusal.empty();
        {
            std::lock_guard lock(m_mutex);
            m_results.push_back(std::move(result));
        }
        m_done.notify_all();
    }
}

}  // namespace engine
