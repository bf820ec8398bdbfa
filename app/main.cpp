// Tiptoe Tycoon. The frame itself is engine/core/Runtime.cpp; the host that drives it is
// app/host/Host.cpp.
#include <string>
#include <vector>

#include "app/host/Host.h"

int main(int argc, char** argv) {
    return tiptoe::RunHost(std::vector<std::string>(argv, argv + argc));
}
