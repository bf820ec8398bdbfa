#pragma once
// Counts the heap allocations made on the calling thread, C and C++ alike (the benchmark binary
// replaces malloc, calloc and realloc, so allocations inside the GL driver count too). Builds with
// a sanitizer keep the sanitizer's allocator: there `available()` is false and counts stay 0.
#include <cstdint>

namespace bench {

/// Allocations (malloc, calloc, realloc and everything built on them) on this thread so far.
uint64_t ThreadAllocations();
/// Bytes those allocations asked for.
uint64_t ThreadAllocatedBytes();
bool AllocationCountingAvailable();

/// Allocations made on this thread between construction and `count()`.
class AllocationWindow {
public:
    AllocationWindow() : m_start(ThreadAllocations()), m_startBytes(ThreadAllocatedBytes()) {}
    uint64_t count() const { return ThreadAllocations() - m_start; }
    uint64_t bytes() const { return ThreadAllocatedBytes() - m_startBytes; }

private:
    uint64_t m_start;
    uint64_t m_startBytes;
};

}  // namespace bench
