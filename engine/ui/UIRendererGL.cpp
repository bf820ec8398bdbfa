/*
 * Draws prepared UI batch lists with OpenGL ES, one indexed draw call per visible batch. Create
 * compiles the shader, records the vertex layout in a vertex array and makes a white fallback
 * texel; after that, Draw runs once for each camera pass and once for the overlay. The passes
 * share one vertex and index upload as long as list and generation stay the same. Textures are
 * uploaded lazily by Bind while drawing, and Sweep later frees the idle ones by comparing their
 * last use with a running count of Draw calls.
 */
#include "engine/ui/UIRendererGL.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlStreamBuffer.h"
#include "engine/ui/UIBatch.h"

namespace engine {
namespace {

// Draws after which a texture nobody drew is freed: sprites of an unloaded scene do not pile up.
constexpr uint64_t kTextureIdleDraws = 600;

constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uCoverage;
out vec4 outColor;
void main() {
    vec4 t = vec4(1.0);
    // Solid-colour quads carry a negative uv and share batches with textured ones.
    if (vUv.x >= -0.5) {
        t = texture(uTexture, vUv);
        // Glyph atlases hold coverage in red: white ink with that alpha.
        if (uCoverage) t = vec4(1.0, 1.0, 1.0, t.r);
    }
    outColor = t * vColor;
}
)";

// One uploaded UI texture. `version` is the content last sent; the size is that of the allocated
// storage, and its initial zero sends the first upload down the allocating path.
struct GlTexture {
    GLuint name = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
};

}  // namespace

struct UIRendererGL::State {
    GLuint program = 0, vao = 0, white = 0;
    GlStreamBuffer vertices, indices;
    /// The batch list whose vertices the buffers hold: the camera passes and the overlay pass
    /// of one frame draw from one upload.
    const UIBatchList* uploaded = nullptr;
    // Compared together with the pointer, since a list refilled in place keeps its address but
    // gets a new generation from Clear.
    uint64_t uploadedGeneration = 0;
    GLint transform = -1, texture = -1, coverage = -1;
    std::unordered_map<uint64_t, GlTexture> textures;
    // Counts Draw calls, not frames: with two camera passes and an overlay it advances by 3 a
    // frame, so 600 idle draws are 200 frames.
    uint64_t draws = 0;

    // Returns the GL name to sample, creating or refreshing the texture first if needed. A null,
    // pixel-less or empty texture yields the white texel, leaving the plain vertex colour. An
    // up-to-date texture is returned without being bound, so the caller must bind the result
    // itself.
    GLuint Bind(const UITexture* t) {
        if (!t || !t->pixels || t->width <= 0 || t->height <= 0) return white;
        GlTexture& g = textures[t->id];
        g.lastUsed = draws;
        if (g.name && g.version == t->version) return g.name;
        const bool alpha = t->format == UITextureFormat::Alpha8;
        if (!g.name) glGenTextures(1, &g.name);
        glBindTexture(GL_TEXTURE_2D, g.name);
        // Rows are tightly packed. Under GL's default alignment of 4, a 5-pixel-wide Alpha8 row
        // would be read as 8 bytes and the image would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (g.width != t->width || g.height != t->height) {
            glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t->width, t->height, 0,
                         alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t->pixels);
            // GL's default minifying filter expects mipmaps, and without them the texture would be
            // incomplete. These settings belong to the texture object, so the sub-image path need
            // not repeat them.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            g.width = t->width;
            g.height = t->height;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, alpha ? GL_RED : GL_RGBA,
                            GL_UNSIGNED_BYTE, t->pixels);
        }
        g.version = t->version;
        return g.name;
    }

    void Sweep() {
        for (auto it = textures.begin(); it != textures.end();) {
            // With `draws` at 1200, a texture last used at 599 goes (601 > 600) and one used at
            // 600 stays.
            if (draws - it->second.lastUsed > kTextureIdleDraws) {
                glDeleteTextures(1, &it->second.name);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

UIRendererGL::UIRendererGL() : m(std::make_unique<State>()) {}

std::unique_ptr<UIRendererGL> UIRendererGL::Create() {
    std::unique_ptr<UIRendererGL> r(new UIRendererGL());
    State& s = *r->m;
    s.program = BuildGlProgram(kVertexShader, kFragmentShader, "UI");
    if (!s.program) {
        r->Abandon();
        return nullptr;
    }
    s.transform = glGetUniformLocation(s.program, "uTransform");
    s.texture = glGetUniformLocation(s.program, "uTexture");
    s.coverage = glGetUniformLocation(s.program, "uCoverage");

    glGenVertexArrays(1, &s.vao);
    s.vertices.Create();
    s.indices.Create();
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertices.name());
    // The vertex array records this element buffer binding, and each attribute pointer below
    // captures the array buffer bound when it is set; both buffers must therefore be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices.name());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<const void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<const void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: byte 255 reaches the shader as 1.0 and 128 as about 0.502.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                          reinterpret_cast<const void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Returning here destroys `r`, whose destructor frees whatever was already made.
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
        Log::Line("UI renderer: GL error 0x", std::hex, err, " while creating its objects");
        return nullptr;
    }
    return r;
}

UIRendererGL::~UIRendererGL() {
    if (!m) return;
    State& s = *m;
    for (auto& [id, t] : s.textures) glDeleteTextures(1, &t.name);
    if (s.white) glDeleteTextures(1, &s.white);
    s.indices.Destroy();
    s.vertices.Destroy();
    if (s.vao) glDeleteVertexArrays(1, &s.vao);
    if (s.program) glDeleteProgram(s.program);
}

// Swaps in an empty state, so the old names are never passed to a delete call. With `program` back
// at 0, a later Draw issues no draw calls.
void UIRendererGL::Abandon() {
    m = std::make_unique<State>();
}

int UIRendererGL::Draw(const UIBatchList& b, int width, int height, const Camera* camera) {
    State& s = *m;
    // Advances even when this pass has nothing to draw, so unused textures keep ageing.
    ++s.draws;
    int calls = 0;
    const bool any = std::any_of(b.batches.begin(), b.batches.end(), [&](const UIDrawBatch& d) {
        return d.camera == camera && d.indexCount > 0;
    });
    if (any && s.program) {
        glUseProgram(s.program);
        glBindVertexArray(s.vao);
        // Must follow the vertex array bind, because the element buffer binding is part of that
        // object's state.
        if (s.uploaded != &b || s.uploadedGeneration != b.generation) {
            s.vertices.Upload(GL_ARRAY_BUFFER, b.vertices.data(),
                              b.vertices.size() * sizeof(UIVertex));
            s.indices.Upload(GL_ELEMENT_ARRAY_BUFFER, b.indices.data(),
                             b.indices.size() * sizeof(uint32_t));
            s.uploaded = &b;
            s.uploadedGeneration = b.generation;
        }
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        // A world canvas can be seen from behind or mirrored by a negative scale; culling would
        // drop its quads.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha gets its own source factor of ONE so that the target's opacity holds: 0.5 over an
        // opaque 1.0 gives 0.5 + 0.5 = 1.0, where SRC_ALPHA would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(s.texture, 0);
        // Clip rects are measured in the batch list's screen; the target may differ in size.
        const float sx = b.screenSize.x > 0.0f ? width / b.screenSize.x : 1.0f;
        const float sy = b.screenSize.y > 0.0f ? height / b.screenSize.y : 1.0f;
        // Matches no real index, so the first batch drawn sets its matrix.
        uint32_t boundTransform = UINT32_MAX;
        bool scissor = false;
        bool depth = false;
        for (const UIDrawBatch& batch : b.batches) {
            if (batch.indexCount == 0 || batch.camera != camera) continue;
            if (batch.depthTest != depth) {
                depth = batch.depthTest;
                if (depth)
                    glEnable(GL_DEPTH_TEST);
                else
                    glDisable(GL_DEPTH_TEST);
            }
            if (batch.transform != boundTransform && batch.transform < b.transforms.size()) {
                glUniformMatrix4fv(s.transform, 1, GL_FALSE,
                                   glm::value_ptr(b.transforms[batch.transform]));
                boundTransform = batch.transform;
            }
            if (batch.clipped) {
                // Edges round outwards so that partly covered pixels survive: at half scale a clip
                // from 11 to 21 becomes 5.5 to 10.5, then 5 to 11. Both spaces have y going up
                // from the bottom, so no flip is needed.
                const int x0 = static_cast<int>(std::floor(batch.clip.x * sx));
                const int y0 = static_cast<int>(std::floor(batch.clip.y * sy));
                const int x1 = static_cast<int>(std::ceil(batch.clip.xMax() * sx));
                const int y1 = static_cast<int>(std::ceil(batch.clip.yMax() * sy));
                // Leaves before any scissor change, so `scissor` still mirrors the GL state for
                // the next batch.
                if (x1 <= x0 || y1 <= y0) continue;
                if (!scissor) glEnable(GL_SCISSOR_TEST);
                scissor = true;
                glScissor(x0, y0, x1 - x0, y1 - y0);
            } else if (scissor) {
                glDisable(GL_SCISSOR_TEST);
                scissor = false;
            }
            glBindTexture(GL_TEXTURE_2D, s.Bind(batch.texture));
            // Set for each batch, as glyph and image textures can alternate. The white texel has
            // red 1, so it stays opaque even when read as coverage.
            glUniform1i(s.coverage,
                        batch.texture && batch.texture->format == UITextureFormat::Alpha8 ? 1 : 0);
            // The last argument is a byte offset into the bound index buffer: firstIndex 60
            // becomes 240.
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(size_t(batch.firstIndex) * sizeof(uint32_t)));
            ++calls;
        }
        if (scissor) glDisable(GL_SCISSOR_TEST);
        if (depth) glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);
        glUseProgram(0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Sweeping on every 60th call keeps the map walk rare; an idle texture therefore goes 601 to
    // 660 draws after its last use.
    if (s.draws % 60 == 0) s.Sweep();
    return calls;
}

}  // namespace engine
