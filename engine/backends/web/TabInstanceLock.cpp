// The web family's instance lock: tabs of one site share its IndexedDB, so "another instance"
// is another tab. The page asks the browser's Web Locks for the data folder before the program
// starts (web/shell/tiptoe-page.js) and holds it for the tab's life; this reads its answer.
#include <emscripten.h>

#include "engine/platform/InstanceLock.h"

namespace engine {
namespace {

// clang-format off
EM_JS(int, tiptoe_lock_state, (), {
    if (Module.tiptoeSecondTab) return 1;
    return navigator.locks ? 0 : 2;
});
// clang-format on

}  // namespace

struct InstanceLock::Handle {};

InstanceLock::InstanceLock(std::unique_ptr<Handle> handle) : m_handle(std::move(handle)) {}
InstanceLock::~InstanceLock() = default;

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::filesystem::path&, Outcome& outcome,
                                                    std::string& why) {
    switch (tiptoe_lock_state()) {
        case 0:
            outcome = Outcome::Acquired;
            return std::unique_ptr<InstanceLock>(new InstanceLock(std::make_unique<Handle>()));
        case 1:
            outcome = Outcome::HeldElsewhere;
            return nullptr;
        default:
            outcome = Outcome::Unavailable;
            why = "this browser has no Web Locks";
            return nullptr;
    }
}

}  // namespace engine
