// Tiptoe Tycoon. The frame itself is engine/core/Runtime.cpp; the host that drives it is
// app/host/Host.cpp.
#include <string>
#include <vector>

#include "app/host/Host.h"

// Sanitizer builds only: SDL's desktop services keep a D-Bus connection buffer for the
// life of the process, which is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    return tiptoe::RunHost(std::vector<std::string>(argv, argv + argc));
}
