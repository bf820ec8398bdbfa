#pragma once
// UIRendererGL: draws UIBatchLists with OpenGL ES 3.0 in the renderer's overlay pass (after the
// 3-D scene). It owns a shader, a streamed vertex and index buffer and one texture per UI
// texture it has seen, re-uploaded when the texture's version changes and freed after it goes
// unused for a while. GL types stay in the implementation.
//
// Every call needs the GL context current (the overlay pass and the graphics-shutdown listener
// provide that).
#include <memory>

namespace engine {

class Camera;
struct UIBatchList;

class UIRendererGL {
public:
    /// nullptr after one log line when the shader or buffers cannot be made.
    static std::unique_ptr<UIRendererGL> Create();
    /// Frees the GL objects: the context must be current.
    ~UIRendererGL();
    UIRendererGL(const UIRendererGL&) = delete;
    UIRendererGL& operator=(const UIRendererGL&) = delete;

    /// Draws the batches of `camera` (nullptr: the overlay batches) into the bound framebuffer
    /// of `width` × `height` pixels; returns the draw calls made. Changes blending, scissor,
    /// depth test, program, vertex array and texture bindings.
    int Draw(const UIBatchList& batches, int width, int height, const Camera* camera = nullptr);

    /// Forgets the GL objects without freeing them, for when the context is already gone.
    void Abandon();

private:
    struct State;
    UIRendererGL();
    std::unique_ptr<State> m;
};

}  // namespace engine
