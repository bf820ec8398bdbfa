#pragma once
// What one camera draws in one frame, worked out without GL: the culled, sorted and batched
// lists that the GL back end then turns into draw calls. Tests and tools read it directly.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"

namespace engine {

class ParticleSystem;

struct MeshInstance {
    Mat4 model{1.0f};
    Color color;  ///< the drawn material's base colour
};

/// Instances [first, first + count) of the plan's list, all of one mesh: one draw call.
struct MeshBatch {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    uint16_t variant = 0;  ///< the generated mesh of a Sector (see Primitives.h), else 0
    uint32_t first = 0;
    uint32_t count = 0;
};

/// A soft dark disc on the ground plane below a shadow caster.
struct BlobShadow {
    Vec3 center{0.0f};
    float radius = 0.5f;
    float alpha = 0.3f;
};

/// One entry of the translucent pass, drawn back to front.
struct TranslucentDraw {
    enum class Kind : uint8_t { Meshes, Particles } kind = Kind::Meshes;
    MeshBatch batch;                            ///< Kind::Meshes
    const ParticleSystem* particles = nullptr;  ///< Kind::Particles
    float depth = 0.0f;                         ///< view depth of the entry's centre
};

struct LightParams {
    Vec3 direction{0.0f, -1.0f, 0.0f};  ///< the way the light travels, unit length
    Color color;                        ///< colour × intensity
    Color ambient;
};

struct ViewPlan {
    const Camera* camera = nullptr;
    Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    Vec3 eye{0.0f}, right{1.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f}, forward{0.0f, 0.0f, 1.0f};
    LightParams light;

    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> opaque;  ///< one per mesh kind in view
    std::vector<BlobShadow> shadows;
    std::vector<TranslucentDraw> translucent;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int visibleParticles = 0;

    void Clear();
    /// Draw calls the GL back end issues for this plan (debug lines not included).
    int DrawCalls() const {
        return static_cast<int>(opaque.size() + translucent.size()) + (shadows.empty() ? 0 : 1);
    }
};

}  // namespace engine
