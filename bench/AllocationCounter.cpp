#include "AllocationCounter.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)

namespace bench {
uint64_t ThreadAllocations() {
    return 0;
}
uint64_t ThreadAllocatedBytes() {
    return 0;
}
bool AllocationCountingAvailable() {
    return false;
}
}  // namespace bench

#else

// glibc's own entry points: the replacements below count, then forward. free() stays glibc's,
// which matches these.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace {
// Static TLS of the executable: reading it never allocates, so it is safe inside malloc.
__thread uint64_t t_allocations = 0;
__thread uint64_t t_bytes = 0;
}  // namespace

extern "C" void* malloc(size_t n) {
    ++t_allocations;
    t_bytes += n;
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t count, size_t n) {
    ++t_allocations;
    t_bytes += count * n;
    return __libc_calloc(count, n);
}
extern "C" void* realloc(void* p, size_t n) {
    ++t_allocations;
    t_bytes += n;
    return __libc_realloc(p, n);
}

namespace bench {
uint64_t ThreadAllocations() {
    return t_allocations;
}
uint64_t ThreadAllocatedBytes() {
    return t_bytes;
}
bool AllocationCountingAvailable() {
    return true;
}
}  // namespace bench

#endif
