// Tiptoe Tycoon. The frame itself is engine/core/Runtime.cpp; the host that drives it is
// app/host/Host.cpp.
#include <string>
#include <vector>

#include "app/host/Host.h"

// Mesa's drivers keep allocations past exit in libraries they unload; sanitizer builds would
// report them as leaks of unknown modules. Leak checking stays on for runs that never drew.
extern "C" int __lsan_is_turned_off() {
    return tiptoe::HostUsedGraphics() ? 1 : 0;
}

int main(int argc, char** argv) {
    return tiptoe::RunHost(std::vector<std::string>(argv, argv + argc));
}
