// Places this thread's dynamic TLS block of a dlopen'd library (argv[1]) 16 bytes past a page
// boundary, where the sanitiser runtime's TLS tracking used to misread the block's extent, then
// exits: the leak check at exit must finish and the status must be 0. Exit status 77 when the
// allocator does not hand out small blocks in the order this relies on, so nothing was shown.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kBlockSize = 24;       // the library's thread-locals: one small-block size
constexpr std::uintptr_t kPage = 4096, kUnluckyOffset = 16;
constexpr int kMaxProbes = 4096;
void* g_probes[kMaxProbes];                  // kept reachable: they are not leaks

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto touch = reinterpret_cast<char* (*)()>(dlsym(library, "TouchThreadLocalBlock"));
    if (!touch) return 2;

    // Take blocks of the TLS block's size until the allocator's next one, going by the stride of
    // the last two, is the unlucky address; the first touch then takes it.
    std::uintptr_t previous = 0;
    for (int i = 0;; ++i) {
        if (i == kMaxProbes) return 77;
        g_probes[i] = std::malloc(kBlockSize);
        const auto at = reinterpret_cast<std::uintptr_t>(g_probes[i]);
        const std::uintptr_t next = at + (at - previous);
        const bool steady = previous != 0 && (at - previous == 48 || previous - at == 48);
        previous = at;
        if (steady && next % kPage == kUnluckyOffset) break;
    }
    const auto block = reinterpret_cast<std::uintptr_t>(touch());
    if (block % kPage != kUnluckyOffset) return 77;
    return 0;
}
