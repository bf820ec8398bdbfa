// epoxy first: it must come before any other GL header.
#include <epoxy/gl.h>

#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlStreamBuffer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"

namespace engine {
namespace detail {
void NotifyGraphicsShutdown();
}  // namespace detail

namespace {

// Does not own the renderer. Create sets it as its last step on success, and the destructor clears
// it only when it points at the object being destroyed.
GlRenderer* g_active = nullptr;

// --- Shaders (GLSL ES 3.00) ---

constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = iColor;
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// uLightDirection points from the light towards the scene, hence the minus sign: a normal of (0,
// 1, 0) under a direction of (0, -1, 0) gives a diffuse factor of 1. The direction is not
// normalised here, so its length scales the diffuse term. gl_FrontFacing follows the clockwise
// winding that BeginFrame sets.
constexpr const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;  // two-sided decals
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    oColor = vec4(vColor.rgb * (uAmbient + uLightColor * diffuse), vColor.a);
}
)";

constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iDisc;
layout(location = 2) in float iAlpha;
uniform mat4 uViewProjection;
out vec2 vUv;
out float vAlpha;
void main() {
    vUv = aCorner;
    vAlpha = iAlpha;
    vec3 p = iDisc.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iDisc.w;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// Full strength out to 0.45 of the radius, then a smooth fall to zero at the rim; at 0.725 half of
// vAlpha is left. The quad's corners lie at about 1.41 and come out fully transparent, so the
// square looks round.
constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in float vAlpha;
out vec4 oColor;
void main() {
    float a = vAlpha * (1.0 - smoothstep(0.45, 1.0, length(vUv)));
    oColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Spreads the quad along the view's right and up axes so that it faces the camera. Corners run
// from -1 to 1, so the size is halved to make it the full width: with unit axes, size 2 gives
// offsets from -1 to 1.
constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iParticle;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aCorner;
    vColor = iColor;
    vec3 p = iParticle.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * iParticle.w);
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

constexpr const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    float a = 1.0 - smoothstep(0.55, 1.0, length(vUv));
    oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

constexpr const char* kLineVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kLineFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// 29 floats, or 116 bytes, per instance. The order must match what DrawView pushes and the offsets
// drawBatch sets: model at float 0, normal matrix at 16, colour at 25.
constexpr GLsizei kInstanceFloats = 16 + 9 + 4;  // model, normal matrix, colour
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
constexpr GLsizei kParticleStride = 8 * sizeof(float);  // position + size, colour
constexpr GLsizei kShadowStride = 5 * sizeof(float);    // centre + radius, alpha
constexpr GLsizei kLineStride = 7 * sizeof(float);      // position, colour

// Records the attribute in the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER at this moment, so both must be bound before the call. The divisor of 1 steps
// the attribute once per instance instead of once per vertex; offset is in bytes.
void SetInstanceAttribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, 1);
}

void PushColor(std::vector<float>& out, const Color& c) {
    out.insert(out.end(), {c.r, c.g, c.b, c.a});
}

}  // namespace

namespace {

// Zero names mean that nothing is allocated. GL ignores zero in its delete calls, so FreeMesh also
// works on a mesh that was not uploaded, as when Create stops early.
struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

/// Interleaved position and normal; instance attributes are pointed at the instance buffer per
/// batch.
GlMesh UploadMesh(const MeshData& data) {
    GlMesh mesh;
    std::vector<float> interleaved;
    interleaved.reserve(data.positions.size() * 6);
    for (size_t v = 0; v < data.positions.size(); ++v) {
        // Positions and normals are paired by index, so data.normals must be at least as long as
        // data.positions.
        const Vec3 &p = data.positions[v], &n = data.normals[v];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ibo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, interleaved.size() * sizeof(float), interleaved.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    // The element buffer binding is part of the vertex array's state, so it must be made while
    // mesh.vao is bound; drawBatch then binds the vertex array and gets the indices with it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t),
                 data.indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    return mesh;
}

void FreeMesh(GlMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    const GLuint b[] = {mesh.vbo, mesh.ibo};
    glDeleteBuffers(2, b);
    mesh = GlMesh();
}

}  // namespace

struct GlRenderer::State {
    using Mesh = GlMesh;
    struct Lit {
        GLuint program = 0;
        GLint viewProjection = -1, lightDirection = -1, lightColor = -1, ambient = -1;
    } lit;
    // One layout for three programs: shadow and line declare no uRight or uUp, so those locations
    // stay -1, and only the particle draw sets them.
    struct Sprite {
        GLuint program = 0;
        GLint viewProjection = -1, right = -1, up = -1;
    } shadow, particle, line;

    std::array<Mesh, static_cast<size_t>(PrimitiveMesh::Count)> meshes{};
    std::vector<Mesh> sectors;  ///< sector variant v is sectors[v - 1]

    // Fills gaps in order, since a sector's position encodes its variant: with two stored, asking
    // for variant 5 uploads 3, 4 and 5 and returns sectors[4]. Other kinds ignore the variant. The
    // reference into sectors lasts only until a later call grows the vector, and an upload changes
    // the bound vertex array and array buffer.
    const Mesh& MeshOf(PrimitiveMesh kind, uint16_t variant) {
        if (kind != PrimitiveMesh::Sector || variant == 0) return meshes[static_cast<size_t>(kind)];
        while (sectors.size() < variant)
            sectors.push_back(
                UploadMesh(MeshDataOf(kind, static_cast<uint16_t>(sectors.size() + 1))));
        return sectors[variant - 1];
    }
    GLuint cornerVbo = 0, cornerIbo = 0;
    GLuint shadowVao = 0, particleVao = 0, lineVao = 0;
    GlStreamBuffer instances, shadows, particles, lines;

    // Render target: drawn into `drawFbo` (the multisampled one when there is one), resolved
    // into `resolveFbo`, which is read back and shown.
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0, resolveDepth = 0;
    int width = 0, height = 0, samples = 0;
    int maxSamples = 0, maxSize = 0;
    // True while there is nothing new to copy from msaaFbo to resolveFbo. Drawing must set it to
    // false, or Resolve returns early and an older picture is shown.
    bool resolved = true;

    std::vector<float> instanceData, particleData, shadowData, lineData;
    std::vector<size_t> particleOffsets;  ///< per translucent entry, bytes into particleData

    GLuint drawFbo() const { return msaaFbo ? msaaFbo : resolveFbo; }

    void FreeTarget() {
        const GLuint fbos[] = {msaaFbo, resolveFbo};
        const GLuint rbs[] = {msaaColor, msaaDepth, resolveColor, resolveDepth};
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(4, rbs);
        msaaFbo = msaaColor = msaaDepth = resolveFbo = resolveColor = resolveDepth = 0;
    }
};

GlRenderer::GlRenderer() : m(std::make_unique<State>()) {}

GlRenderer* GlRenderer::Active() {
    return g_active;
}

// Needs a current GL context. Each failure returns null and lets r go out of scope, so the
// destructor frees whatever was made; r is not yet in g_active at that point, so no shutdown
// notice is sent for it.
std::unique_ptr<GlRenderer> GlRenderer::Create() {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    State& s = *r->m;
    // epoxy gives the version as ten times the major plus the minor number: 2.0 is 20 and is
    // refused, 3.2 is 32 and passes.
    if (epoxy_gl_version() < 30) {
        Log::Line("renderer: the GL context is version ", epoxy_gl_version() / 10, ".",
                  epoxy_gl_version() % 10, "; OpenGL ES 3.0 or later is needed");
        return nullptr;
    }
    s.lit.program = BuildGlProgram(kLitVertex, kLitFragment, "lit");
    s.shadow.program = BuildGlProgram(kShadowVertex, kShadowFragment, "blob shadow");
    s.particle.program = BuildGlProgram(kParticleVertex, kParticleFragment, "particle");
    s.line.program = BuildGlProgram(kLineVertex, kLineFragment, "debug line");
    if (!s.lit.program || !s.shadow.program || !s.particle.program || !s.line.program)
        return nullptr;  // the destructor frees what was made
    s.lit.viewProjection = glGetUniformLocation(s.lit.program, "uViewProjection");
    s.lit.lightDirection = glGetUniformLocation(s.lit.program, "uLightDirection");
    s.lit.lightColor = glGetUniformLocation(s.lit.program, "uLightColor");
    s.lit.ambient = glGetUniformLocation(s.lit.program, "uAmbient");
    for (State::Sprite* sp : {&s.shadow, &s.particle, &s.line}) {
        sp->viewProjection = glGetUniformLocation(sp->program, "uViewProjection");
        sp->right = glGetUniformLocation(sp->program, "uRight");
        sp->up = glGetUniformLocation(sp->program, "uUp");
    }

    for (GlStreamBuffer* b : {&s.instances, &s.shadows, &s.particles, &s.lines}) b->Create();

    // Primitive meshes; sector variants are uploaded when first drawn.
    for (size_t i = 0; i < s.meshes.size(); ++i)
        s.meshes[i] = UploadMesh(PrimitiveMeshData(static_cast<PrimitiveMesh>(i)));

    // A quad of corners (-1..1) for shadows and particles.
    const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    const uint16_t cornerIndices[] = {0, 1, 2, 0, 2, 3};
    glGenBuffers(1, &s.cornerVbo);
    glGenBuffers(1, &s.cornerIbo);
    GLuint vaos[3];
    glGenVertexArrays(3, vaos);
    s.shadowVao = vaos[0];
    s.particleVao = vaos[1];
    s.lineVao = vaos[2];
    for (GLuint vao : {s.shadowVao, s.particleVao}) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.cornerVbo);
        // Both vertex arrays read the same two buffers, so the data is uploaded on the first pass
        // only, while the bindings are repeated because each vertex array records its own.
        if (vao == s.shadowVao)
            glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.cornerIbo);
        if (vao == s.shadowVao)
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(cornerIndices), cornerIndices,
                         GL_STATIC_DRAW);
    }
    // Each shadow upload is drawn from instance 0, so these pointers can be fixed here. Particle
    // systems share one buffer at differing offsets, so DrawView sets theirs for each draw.
    glBindVertexArray(s.shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.shadows.name());
    SetInstanceAttribute(1, 4, kShadowStride, 0);
    SetInstanceAttribute(2, 1, kShadowStride, 4 * sizeof(float));
    glBindVertexArray(s.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.lines.name());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kLineStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kLineStride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);

    glGetIntegerv(GL_MAX_SAMPLES, &s.maxSamples);
    GLint rb = 0, dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &rb);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    s.maxSize = std::min({rb, dims[0], dims[1]});
    // GL keeps an error flag until it is read, so one check here covers the setup calls above. It
    // expects that no error was pending before Create.
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
        Log::Line("renderer: setting up GL objects failed (GL error 0x", std::hex, err, ")");
        return nullptr;
    }
    g_active = r.get();
    return r;
}

// Needs the GL context to be current still. The notice goes out before any name is deleted and
// while Active() still returns this renderer. One that failed in Create was not made active and
// skips it.
GlRenderer::~GlRenderer() {
    if (g_active == this) {
        detail::NotifyGraphicsShutdown();
        g_active = nullptr;
    }
    State& s = *m;
    for (GlMesh& mesh : s.meshes) FreeMesh(mesh);
    for (GlMesh& mesh : s.sectors) FreeMesh(mesh);
    const GLuint vaos[] = {s.shadowVao, s.particleVao, s.lineVao};
    glDeleteVertexArrays(3, vaos);
    const GLuint buffers[] = {s.cornerVbo, s.cornerIbo};
    glDeleteBuffers(2, buffers);
    for (GlStreamBuffer* b : {&s.instances, &s.shadows, &s.particles, &s.lines}) b->Destroy();
    for (GLuint p : {s.lit.program, s.shadow.program, s.particle.program, s.line.program})
        if (p) glDeleteProgram(p);
    s.FreeTarget();
}

// --- Render target ---

bool GlRenderer::ConfigureTarget(int width, int height, int samples) {
    State& s = *m;
    // A refused size leaves the present target as it is, unlike a failed allocation further down,
    // which leaves none.
    if (width <= 0 || height <= 0 || width > s.maxSize || height > s.maxSize) {
        Log::Line("renderer: render target ", width, "x", height, " is outside 1..", s.maxSize,
                  "; keeping ", s.width, "x", s.height);
        return false;
    }
    samples = std::clamp(samples, 0, s.maxSamples);
    if (samples == 1) samples = 0;
    if (s.resolveFbo && width == s.width && height == s.height && samples == s.samples) return true;
    s.FreeTarget();

    // Allocates one framebuffer with colour and combined depth-stencil storage and leaves it
    // bound. An n of 0 gives ordinary single-sample storage from the same call. The names are
    // written through the references before the check, so FreeTarget can release them when the
    // result is incomplete.
    auto makeBuffers = [&](GLuint& fbo, GLuint& color, GLuint& depth, int n) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    bool ok = makeBuffers(s.resolveFbo, s.resolveColor, s.resolveDepth, 0);
    int actualSamples = 0;
    if (ok && samples > 0) {
        ok = makeBuffers(s.msaaFbo, s.msaaColor, s.msaaDepth, samples);
        glBindRenderbuffer(GL_RENDERBUFFER, s.msaaColor);
        // The driver may round the request up to a count it supports, so the real number is asked
        // for, and samples() reports that.
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &actualSamples);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Line("renderer: cannot make a ", width, "x", height, " render target with ", samples,
                  " samples (framebuffer incomplete)");
        s.FreeTarget();
        s.width = s.height = s.samples = 0;
        return false;
    }
    s.width = width;
    s.height = height;
    s.samples = actualSamples;
    s.resolved = false;
    // Start from a defined picture: a new target has undefined contents.
    glBindFramebuffer(GL_FRAMEBUFFER, s.drawFbo());
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

int GlRenderer::targetWidth() const {
    return m->width;
}
int GlRenderer::targetHeight() const {
    return m->height;
}
int GlRenderer::samples() const {
    return m->samples;
}
int GlRenderer::maxTargetSize() const {
    return m->maxSize;
}

void GlRenderer::Resolve() {
    State& s = *m;
    if (s.resolved || !s.resolveFbo) return;
    if (s.msaaFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.resolveFbo);
        // Both rectangles are the same because GL ES does not allow a multisampled source to be
        // scaled; any scaling happens in PresentTo.
        glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    s.resolved = true;
}

void GlRenderer::PresentTo(int drawableWidth, int drawableHeight, int x, int y, int w, int h) {
    State& s = *m;
    Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableWidth, drawableHeight);
    // The whole drawable goes black first, which yields the bars around a picture that does not
    // fill it, and a plain black window when there is no target or the rectangle is empty.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!s.resolveFbo || w <= 0 || h <= 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.resolveFbo);
    // At equal size the pixels are copied one to one; otherwise, such as 1280x720 into 1920x1080,
    // they are filtered linearly. x and y count from the lower left corner, as GL has it.
    glBlitFramebuffer(0, 0, s.width, s.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                      (w == s.width && h == s.height) ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawPauseSign(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    // Scissored clears draw solid rectangles without touching any program or buffer state.
    const auto fill = [](int rx, int ry, int rw, int rh, float r, float g, float b) {
        glScissor(rx, ry, std::max(rw, 1), std::max(rh, 1));
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    const int plate = std::max(w / 6, 12);
    const int px = x + (w - plate) / 2, py = y + (h - plate) / 2;
    fill(px, py, plate, plate, 0.08f, 0.09f, 0.12f);
    // With w = 600 the plate is 100, the bars 20 wide and 60 high. They begin at px + 20 and px +
    // 60, which leaves a gap of 20 between them and a margin of 20 on either side.
    const int bar = std::max(plate / 5, 2), barHeight = plate * 3 / 5;
    const int by = py + (plate - barHeight) / 2;
    fill(px + plate / 2 - bar - bar / 2, by, bar, barHeight, 1.0f, 1.0f, 1.0f);
    fill(px + plate / 2 + bar / 2, by, bar, barHeight, 1.0f, 1.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

bool GlRenderer::ReadPixels(RgbaImage& out) {
    State& s = *m;
    if (!s.resolveFbo) {
        Log::Line("renderer: no render target to read pixels from");
        return false;
    }
    Resolve();
    out.width = s.width;
    out.height = s.height;
    // The cast turns the product into a size_t before it is multiplied out, so a large target does
    // not overflow int. At four bytes per pixel, 1920x1080 takes 8294400 bytes.
    out.rgba.assign(static_cast<size_t>(s.width) * s.height * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL returns the bottom row first and nothing flips it here, so out.rgba starts with the lower
    // left pixel.
    glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
        Log::Line("renderer: reading pixels failed (GL error 0x", std::hex, err, ")");
        return false;
    }
    return true;
}

// --- Frame ---

void GlRenderer::BeginFrame() {
    // Sets the state again for each frame because overlays leave it changed: BeginCameraOverlays,
    // for one, leaves depth writes off. The scissor test and the write masks must be right before
    // ClearTarget, since glClear obeys them.
    State& s = *m;
    glBindFramebuffer(GL_FRAMEBUFFER, s.drawFbo());
    glViewport(0, 0, s.width, s.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the meshes wind clockwise seen from the front
    s.resolved = false;
}

void GlRenderer::ClearTarget(const Color& c) {
    glClearColor(c.r, c.g, c.b, c.a);
    // glClear leaves the depth buffer alone while depth writes are masked off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Draws one view and returns its number of draw calls, clears not counted. The order matters:
// opaque meshes fill the depth buffer, then shadows and translucent draws test against it without
// writing, and debug lines ignore it. Call it after BeginFrame, which binds the target.
int GlRenderer::DrawView(const ViewPlan& plan, const std::vector<DebugLine>& lines) {
    State& s = *m;
    int calls = 0;
    if (plan.camera) {
        switch (plan.camera->clearFlags()) {
            case CameraClear::SolidColor:
                ClearTarget(plan.camera->clearColor());
                break;
            case CameraClear::DepthOnly:
                glDepthMask(GL_TRUE);
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::Nothing:
                break;
        }
    }
    const float* vp = &plan.viewProjection[0][0];

    // Instances of every mesh batch, opaque and translucent, in one upload.
    s.instanceData.clear();
    s.instanceData.reserve(plan.instances.size() * kInstanceFloats);
    for (const MeshInstance& inst : plan.instances) {
        // glm stores a matrix column by column without gaps, so the 16 floats from the first
        // element are the columns that the shader takes as iModel0 to iModel3.
        const float* mm = &inst.model[0][0];
        s.instanceData.insert(s.instanceData.end(), mm, mm + 16);
        const glm::mat3 m3(inst.model);
        const float det = glm::determinant(m3);
        // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1,
        // 1) becomes (0.5, 1, 1). A nearly flat matrix has no usable inverse and is taken as it
        // is. For a uniform scale of 0.00005, with a determinant of about 1.25e-13, that still
        // gives the right directions, since the fragment shader normalises.
        const glm::mat3 n = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(m3)) : m3;
        const float* nn = &n[0][0];
        s.instanceData.insert(s.instanceData.end(), nn, nn + 9);
        PushColor(s.instanceData, inst.color);
    }
    if (!s.instanceData.empty())
        s.instances.Upload(GL_ARRAY_BUFFER, s.instanceData.data(),
                           s.instanceData.size() * sizeof(float));

    auto useLit = [&] {
        glUseProgram(s.lit.program);
        glUniformMatrix4fv(s.lit.viewProjection, 1, GL_FALSE, vp);
        glUniform3f(s.lit.lightDirection, plan.light.direction.x, plan.light.direction.y,
                    plan.light.direction.z);
        glUniform3f(s.lit.lightColor, plan.light.color.r, plan.light.color.g, plan.light.color.b);
        glUniform3f(s.lit.ambient, plan.light.ambient.r, plan.light.ambient.g,
                    plan.light.ambient.b);
    };
    auto drawBatch = [&](const MeshBatch& b) {
        // Must come before the bindings below, since the first use of a sector variant uploads it
        // and changes them.
        const State::Mesh& mesh = s.MeshOf(b.mesh, b.variant);
        // Floor shapes lie on floors: pulled forward in depth so that they never fight them.
        const bool floor = IsFloorShape(b.mesh);
        if (floor) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -4.0f);
        }
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.instances.name());
        // GL ES 3.0 has no draw call that takes a first instance, so the attribute pointers are
        // moved to the batch's first one instead: b.first = 3 starts at byte 348. Batches of the
        // same mesh share its vertex array, so the pointers are set again for each draw.
        const size_t base = static_cast<size_t>(b.first) * kInstanceStride;
        for (GLuint i = 0; i < 4; ++i)
            SetInstanceAttribute(2 + i, 4, kInstanceStride, base + i * 4 * sizeof(float));
        for (GLuint i = 0; i < 3; ++i)
            SetInstanceAttribute(6 + i, 3, kInstanceStride, base + (16 + i * 3) * sizeof(float));
        SetInstanceAttribute(9, 4, kInstanceStride, base + 25 * sizeof(float));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        if (floor) glDisable(GL_POLYGON_OFFSET_FILL);
        ++calls;
    };

    // 1. Opaque meshes, one instanced draw per mesh kind.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    if (!plan.opaque.empty()) {
        useLit();
        for (const MeshBatch& b : plan.opaque) drawBatch(b);
    }

    // 2. Blob shadows on the ground, under the translucent decals.
    glDepthMask(GL_FALSE);
    // Shadows and translucent draws are hidden by opaque meshes but, with depth writes off, do not
    // hide one another.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    if (!plan.shadows.empty()) {
        s.shadowData.clear();
        for (const BlobShadow& b : plan.shadows)
            s.shadowData.insert(s.shadowData.end(),
                                {b.center.x, b.center.y, b.center.z, b.radius, b.alpha});
        s.shadows.Upload(GL_ARRAY_BUFFER, s.shadowData.data(), s.shadowData.size() * sizeof(float));
        glUseProgram(s.shadow.program);
        glUniformMatrix4fv(s.shadow.viewProjection, 1, GL_FALSE, vp);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
        glBindVertexArray(s.shadowVao);
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(plan.shadows.size()));
        glDisable(GL_POLYGON_OFFSET_FILL);
        ++calls;
    }

    // 3. Translucent meshes and particles, back to front, without depth writes.
    s.particleData.clear();
    // One entry per translucent draw, so that index i matches plan.translucent[i] in both loops;
    // mesh entries keep 0, which is not read.
    s.particleOffsets.assign(plan.translucent.size(), 0);
    for (size_t i = 0; i < plan.translucent.size(); ++i) {
        const TranslucentDraw& d = plan.translucent[i];
        if (d.kind != TranslucentDraw::Kind::Particles) continue;
        // Taken before this system's particles are appended: after a first system of 10 particles,
        // the second starts at 10 * 32 = 320 bytes.
        s.particleOffsets[i] = s.particleData.size() * sizeof(float);
        const ParticleSystem& ps = *d.particles;
        for (const Particle& p : ps.particles()) {
            // The share of the particle's life that has passed: age 1 of lifetime 4 gives 0.25, so
            // a size going from 2 to 0 is now 1.5. A lifetime of zero or less counts as finished,
            // which avoids dividing by zero.
            const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
            const float size = ps.startSize + (ps.endSize - ps.startSize) * t;
            s.particleData.insert(s.particleData.end(),
                                  {p.position.x, p.position.y, p.position.z, size});
            PushColor(s.particleData, Color::Lerp(ps.startColor, ps.endColor, t));
        }
    }
    if (!s.particleData.empty())
        s.particles.Upload(GL_ARRAY_BUFFER, s.particleData.data(),
                           s.particleData.size() * sizeof(float));
    // True while the lit program and its uniforms are current, so a run of mesh batches sets them
    // once; a particle draw switches the program and clears it.
    bool litInUse = false;
    for (size_t i = 0; i < plan.translucent.size(); ++i) {
        const TranslucentDraw& d = plan.translucent[i];
        if (d.kind == TranslucentDraw::Kind::Meshes) {
            if (!litInUse) useLit();
            litInUse = true;
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Flat decals show from both sides; closed shapes show only their near side.
            const bool flat = d.batch.mesh == PrimitiveMesh::Plane ||
                              d.batch.mesh == PrimitiveMesh::Quad || IsFloorShape(d.batch.mesh);
            if (flat)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            drawBatch(d.batch);
            continue;
        }
        const ParticleSystem& ps = *d.particles;
        // Leaves before litInUse is cleared, since an empty system changes no GL state.
        if (ps.particleCount() == 0) continue;
        litInUse = false;
        glDisable(GL_CULL_FACE);
        if (ps.blend == ParticleBlend::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(s.particle.program);
        glUniformMatrix4fv(s.particle.viewProjection, 1, GL_FALSE, vp);
        glUniform3f(s.particle.right, plan.right.x, plan.right.y, plan.right.z);
        glUniform3f(s.particle.up, plan.up.x, plan.up.y, plan.up.z);
        glBindVertexArray(s.particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, s.particles.name());
        SetInstanceAttribute(1, 4, kParticleStride, s.particleOffsets[i]);
        SetInstanceAttribute(2, 4, kParticleStride, s.particleOffsets[i] + 4 * sizeof(float));
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, ps.particleCount());
        ++calls;
    }

    // 4. Debug lines over everything.
    if (!lines.empty()) {
        s.lineData.clear();
        for (const DebugLine& l : lines) {
            s.lineData.insert(s.lineData.end(), {l.from.x, l.from.y, l.from.z});
            PushColor(s.lineData, l.color);
            s.lineData.insert(s.lineData.end(), {l.to.x, l.to.y, l.to.z});
            PushColor(s.lineData, l.color);
        }
        glDisable(GL_DEPTH_TEST);
        // Blending is still enabled from step 2, but the function must be set again because the
        // last particle system may have left the additive one.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        s.lines.Upload(GL_ARRAY_BUFFER, s.lineData.data(), s.lineData.size() * sizeof(float));
        glUseProgram(s.line.program);
        glUniformMatrix4fv(s.line.viewProjection, 1, GL_FALSE, vp);
        glBindVertexArray(s.lineVao);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
        glEnable(GL_DEPTH_TEST);
        ++calls;
    }

    // Unbinding keeps later element buffer bindings out of the last vertex array used. The other
    // lines undo the translucent state, so that whatever draws next finds depth writes and culling
    // on and blending off.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    return calls;
}

void GlRenderer::BeginOverlays() {
    State& s = *m;
    // Overlays go into the same framebuffer as the views, so PresentTo and ReadPixels include
    // them. With the depth test off, they cover one another in the order they are drawn.
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, s.drawFbo());
    glViewport(0, 0, s.width, s.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::BeginCameraOverlays() {
    BeginOverlays();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The scene's depth can hide these overlays, but they do not hide each other through depth.
    // The mask stays off until BeginFrame, ClearTarget or DrawView turns it on again.
    glDepthMask(GL_FALSE);
}

void GlRenderer::EndFrame() {
    glBindVertexArray(0);
    glUseProgram(0);
    // A ReadPixels call during the frame would have set the flag to true, and overlays drawn after
    // it would then be missing from the resolved picture.
    m->resolved = false;
}

}  // namespace engine
