#pragma once
// MainThreadQueue: how a backend's worker thread hands an answer back to the main thread (an
// event kept on disk, a transfer done). Post from any thread; the runtime runs what was posted
// at the start of each frame, in the order posted, so game state is only ever touched on the
// main thread. A closure must not rely on its poster still existing when it runs.
#include <cstddef>
#include <functional>

namespace engine::MainThreadQueue {

/// Any thread.
void Post(std::function<void()> closure);

/// Runs everything posted before the call, oldest first; what those post runs next time.
/// Main thread only: the runtime calls it once a frame, tests and tools without frames call it
/// themselves. Returns how many ran.
std::size_t RunPosted();

}  // namespace engine::MainThreadQueue
