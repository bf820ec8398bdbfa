// A library with thread-locals of its own, loaded with dlopen, so that each thread's copy is a
// dynamic TLS block that glibc takes from malloc on first use.
thread_local char block[24];

extern "C" __attribute__((visibility("default"))) char* TouchThreadLocalBlock() {
    block[0] = 1;
    return block;
}
