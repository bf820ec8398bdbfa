#pragma once
// Mesa keeps a few bytes from context creation and from compiling its shader variants (on the
// first draw of each new pipeline state) for the life of the process, allocated from driver
// code it unloads before exit, so no leak suppression by name can match them. They are not ours
// to free: leak-checking builds stop tracking allocations of this thread while a scope of this
// type is open around calls into the GL driver. Other builds compile it away.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

struct DriverAllocationScope {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocationScope() {
        __lsan_disable();
    }
    ~DriverAllocationScope() {
        __lsan_enable();
    }
#else
    DriverAllocationScope() = default;
#endif
    DriverAllocationScope(const DriverAllocationScope&) = delete;
    DriverAllocationScope& operator=(const DriverAllocationScope&) = delete;
};

}  // namespace engine
