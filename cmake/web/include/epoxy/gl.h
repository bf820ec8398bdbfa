#pragma once
// The web build's stand-in for libepoxy: the browser's WebGL 2 is OpenGL ES 3.0, whose entry
// points emscripten links directly, so nothing needs resolving at run time.
#include <GLES3/gl3.h>

#include <cstdio>

/// The context's version as epoxy reports it (30 for ES 3.0), read from GL_VERSION, which a
/// browser spells "OpenGL ES 3.0 (WebGL 2.0 ...)".
inline int epoxy_gl_version() {
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!text || std::sscanf(text, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}
