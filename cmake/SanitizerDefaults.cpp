// Built into every executable of a sanitised build, so that a program started by hand runs with
// the same runtime options as it does under the tests; ASAN_OPTIONS can still override each one.
//
// intercept_tls_get_addr=0: to learn the extent of a thread's dynamic TLS block (a library
// loaded with dlopen that has thread-locals, such as Mesa's software rasteriser and the LLVM it
// compiles shaders with), this runtime reads a header in front of the block whenever the block
// starts 16 bytes past a page boundary. glibc stopped writing that header in 2.25 and now takes
// the block from malloc, so one small block in 256 lands there and its "header" is the
// allocator's own bookkeeping: the leak check at exit then scans a nonsense range and its tracer
// dies with SIGSEGV after every test has passed. Without the tracking nothing is lost: blocks
// allocated by the dynamic linker are roots of the leak check already.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
