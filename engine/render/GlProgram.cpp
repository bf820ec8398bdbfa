/*
 * Turns a vertex and a fragment source into one linked GL program. The fragment stage is compiled
 * only once the vertex stage has succeeded, and a failed compile or link logs the first line of
 * the driver's message and gives 0. A GL context must be current, and the caller owns the returned
 * program.
 */
#include <epoxy/gl.h>

#include "engine/render/GlProgram.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string FirstLine(const std::string& text) {
    const auto end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

GLuint Compile(GLenum kind, const char* source, const char* name) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return s;
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // One byte at least, so a reported length of 0 still gives a valid empty string; c_str() below
    // stops at the first NUL.
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    Log::Line("renderer: the ", name, (kind == GL_VERTEX_SHADER ? " vertex" : " fragment"),
              " shader does not compile: ", FirstLine(log.c_str()));
    glDeleteShader(s);
    return 0;
}

}  // namespace

GLuint BuildGlProgram(const char* vs, const char* fs, const char* name) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, name) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The shaders are still attached, so this only marks them: GL frees them together with the
    // program, also after a failed link.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return p;
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(p, len, nullptr, log.data());
    Log::Line("renderer: the ", name, " shader does not link: ", FirstLine(log.c_str()));
    glDeleteProgram(p);
    return 0;
}

}  // namespace engine
