#include "engine/platform/KeyValueStore.h"

#include "engine/platform/MemoryKeyValueStore.h"

namespace engine {
namespace {

// Set by the host at start-up and by tests; created on first use when nobody set one.
std::unique_ptr<KeyValueStore>& CurrentSlot() {
    static std::unique_ptr<KeyValueStore> s_current;
    return s_current;
}

}  // namespace

KeyValueStore& KeyValueStore::Current() {
    std::unique_ptr<KeyValueStore>& slot = CurrentSlot();
    if (!slot) slot = std::make_unique<MemoryKeyValueStore>();
    return *slot;
}

void KeyValueStore::SetCurrent(std::unique_ptr<KeyValueStore> store) {
    CurrentSlot() = store ? std::move(store) : std::make_unique<MemoryKeyValueStore>();
}

}  // namespace engine
