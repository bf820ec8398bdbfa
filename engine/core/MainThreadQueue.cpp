#include "engine/core/MainThreadQueue.h"

#include <mutex>
#include <vector>

namespace engine::MainThreadQueue {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

void Post(std::function<void()> closure) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.posted.push_back(std::move(closure));
}

std::size_t RunPosted() {
    Queue& q = TheQueue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        if (q.posted.empty()) return 0;  // the usual frame: no lock held long, nothing allocated
        batch.swap(q.posted);
    }
    // Outside the lock: a closure may post again.
    for (auto& closure : batch)
        if (closure) closure();
    return batch.size();
}

}  // namespace engine::MainThreadQueue
