#pragma once
// Shader programs for the GL passes of the renderer and the UI. Include <epoxy/gl.h> first.
#include <epoxy/gl.h>

namespace engine {

/// Compiles and links a vertex and a fragment shader. 0 after one log line naming `name`, the
/// stage and the compiler's first line; nothing is left allocated then.
GLuint BuildGlProgram(const char* vertexSource, const char* fragmentSource, const char* name);

}  // namespace engine
