/*
 * Forwards pass registration to the current runtime's RenderSystem, while graphics-shutdown
 * listeners sit in a process-wide list here that needs no runtime.
 */
#include "engine/render/RenderHooks.h"

#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

struct ShutdownListeners {
    std::vector<std::pair<int, std::function<void()>>> list;
    int nextId = 0;
};

// Built on first use, so a listener can register during static initialisation, whatever order the
// source files are initialised in.
ShutdownListeners& Listeners() {
    static ShutdownListeners s;
    return s;
}

}  // namespace

int RenderHooks::AddOverlayPass(int order, OverlayPass pass) {
    return Runtime::Current().Get<RenderSystem>().AddOverlayPass(order, std::move(pass));
}

int RenderHooks::AddCameraPass(int order, OverlayPass pass) {
    return Runtime::Current().Get<RenderSystem>().AddOverlayPass(order, std::move(pass), true);
}

void RenderHooks::RemoveOverlayPass(int id) {
    if (Runtime* rt = Runtime::TryCurrent())
        if (auto* rs = rt->Find<RenderSystem>()) rs->RemoveOverlayPass(id);
}

bool RenderHooks::graphicsAvailable() {
    return GlRenderer::Active() != nullptr;
}

int RenderHooks::AddGraphicsShutdownListener(std::function<void()> listener) {
    auto& s = Listeners();
    // The pre-increment makes the first id 1. The id is read again below, after the listener has
    // been moved in.
    s.list.emplace_back(++s.nextId, std::move(listener));
    return s.nextId;
}

void RenderHooks::RemoveGraphicsShutdownListener(int id) {
    std::erase_if(Listeners().list, [id](const auto& e) { return e.first == id; });
}

namespace detail {
void NotifyGraphicsShutdown() {
    // Iterating a copy lets a listener add or remove listeners without invalidating the loop; one
    // removed meanwhile is still called this time.
    const auto copy = Listeners().list;
    for (const auto& [id, fn] : copy)
        if (fn) fn();
}
}  // namespace detail

}  // namespace engine
