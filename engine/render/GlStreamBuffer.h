#pragma once
// A GL buffer rewritten every frame (instances, particles, UI vertices) that keeps its storage.
// Re-specifying a buffer's store each frame makes the driver allocate a new one every time; this
// one grows only when a frame needs more than it holds (to a power of two, so a growing scene
// settles after a few frames) and is otherwise rewritten in place. Include <epoxy/gl.h> first.
#include <epoxy/gl.h>

#include <cstddef>

namespace engine {

class GlStreamBuffer {
public:
    /// Needs a current context; a buffer made before must be destroyed first.
    void Create() { glGenBuffers(1, &m_name); }
    void Destroy() {
        if (m_name) glDeleteBuffers(1, &m_name);
        m_name = 0;
        m_capacity = 0;
    }
    /// The context went away with the buffer: forget it without GL calls.
    void Abandon() {
        m_name = 0;
        m_capacity = 0;
    }
    GLuint name() const { return m_name; }
    size_t capacity() const { return m_capacity; }

    /// Binds the buffer to `target` and writes `bytes` of `data` at its start.
    void Upload(GLenum target, const void* data, size_t bytes) {
        glBindBuffer(target, m_name);
        if (bytes > m_capacity) {
            size_t grown = m_capacity ? m_capacity : 4096;
            while (grown < bytes) grown *= 2;
            glBufferData(target, static_cast<GLsizeiptr>(grown), nullptr, GL_DYNAMIC_DRAW);
            m_capacity = grown;
        }
        if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }

private:
    GLuint m_name = 0;
    size_t m_capacity = 0;  ///< bytes of storage the buffer has
};

}  // namespace engine
