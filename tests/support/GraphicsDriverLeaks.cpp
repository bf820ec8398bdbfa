// Mesa keeps allocations alive past exit inside drivers it unloads, which sanitizer builds
// report as leaks of an unknown module. Loading the drivers once with RTLD_NODELETE keeps them
// mapped, so their frames have names and the suppressions below match them; leaks in our own
// code are still reported.
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct KeepDriversLoaded {
    KeepDriversLoaded() {
        for (const char* lib : {"libEGL_mesa.so.0", "libglapi.so.0", "libGLX_mesa.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    }
} g_keepDriversLoaded;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libgallium\n";
}
