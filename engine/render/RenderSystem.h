#pragma once
// RenderSystem: the render phase of the frame. It keeps the live cameras, renderers, lights
// and particle systems (components register in OnEnable and leave in OnDisable), simulates the
// particle systems after LateUpdate, and in the render hook draws every camera in depth order
// followed by the overlay passes. Without a GL context (plain headless runs) the render hook
// draws nothing; particles and cameras still work.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

/// Figures of the last rendered frame.
struct RenderStats {
    int drawCalls = 0;  ///< GL draw calls of the 3-D pass (meshes, shadows, particles, lines)
    int cameras = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int particles = 0;  ///< particles drawn
};

/// Blob shadows: discs on the plane y = groundHeight under the renderers that cast one. A disc
/// reads as "something stands here" only under something small (a character, a treasure, a
/// prop); under a wall or a floor it would be a translucent sheet over the whole room that greys
/// the floor and costs a full-screen blend, so wide casters cast none.
struct BlobShadowSettings {
    float groundHeight = 0.0f;
    float strength = 0.35f;          ///< alpha of a shadow whose caster stands on the ground
    float fadeHeight = 6.0f;         ///< casters this high above the ground cast none
    float radiusScale = 1.1f;        ///< disc radius / caster's horizontal half-size
    float maxCasterHalfSize = 1.0f;  ///< casters with a wider horizontal half-size cast none
    float maxRadius = 1.0f;          ///< no disc is larger, whatever the caster
};

class RenderSystem final : public Subsystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    /// Late in every hook, so that particles simulate after the camera brain and the render
    /// hook follows every other.
    int order() const override { return 1000; }
    void BeginFrame() override;
    void AfterLateUpdate(const TimeState& time) override;
    void Render() override;
    void EndOfFrame() override;
    void OnSceneUnloaded() override;

    // --- Registration (from the components' OnEnable / OnDisable) ---
    uint64_t Add(Camera& c);  ///< returns the enable serial
    void Remove(Camera& c);
    void Add(MeshRenderer& r);
    void Remove(MeshRenderer& r);
    void Add(Light& l);
    void Remove(Light& l);
    void Add(ParticleSystem& p);
    void Remove(ParticleSystem& p);

    const std::vector<Camera*>& cameras() const { return m_cameras; }  ///< in enable order
    const std::vector<MeshRenderer*>& renderers() const { return m_renderers; }
    const std::vector<ParticleSystem*>& particleSystems() const { return m_particles; }
    /// The first enabled light, or nullptr.
    Light* light() const { return m_lights.empty() ? nullptr : m_lights.front(); }
    LightParams lightParams() const;

    /// Culls, sorts and batches what `camera` sees with a picture of `aspect` (width / height).
    void PlanView(const Camera& camera, float aspect, ViewPlan& out) const;

    const RenderStats& stats() const { return m_stats; }
    BlobShadowSettings& shadowSettings() { return m_shadow; }

    // --- Hooks ---
    /// `afterEachCamera`: a camera pass (see RenderHooks.h).
    int AddOverlayPass(int order, OverlayPass pass, bool afterEachCamera = false);
    void RemoveOverlayPass(int id);
    void AddDebugLine(const DebugLine& line) { m_debugLines.push_back(line); }
    const std::vector<DebugLine>& debugLines() const { return m_debugLines; }

private:
    struct Overlay {
        int id;
        int order;
        OverlayPass pass;
        bool afterEachCamera;
    };
    void CollectWorldLines();

    /// PlanView's working lists, kept between views so that planning allocates nothing.
    struct Scratch {
        struct Pending {
            float depth;
            const MeshRenderer* renderer;  ///< or nullptr for particles
            const ParticleSystem* particles;
            MeshInstance instance;
        };
        std::array<std::vector<MeshInstance>, static_cast<size_t>(PrimitiveMesh::Count)> buckets;
        std::vector<std::pair<uint16_t, std::vector<MeshInstance>>> sectorBuckets;
        std::vector<Pending> translucent;
    };

    std::vector<Camera*> m_cameras;
    std::vector<MeshRenderer*> m_renderers;
    std::vector<Light*> m_lights;
    std::vector<ParticleSystem*> m_particles;
    std::vector<ParticleSystem*> m_particleSnapshot;
    std::vector<Overlay> m_overlays;
    std::vector<Overlay> m_overlaySnapshot;  ///< what this frame's passes run
    bool m_overlaysChanged = false;
    std::vector<Camera*> m_cameraOrder;  ///< this frame's cameras by depth
    std::unique_ptr<Scratch> m_scratch;  ///< PlanView is const; its lists are not state
    std::vector<DebugLine> m_debugLines;
    uint64_t m_nextSerial = 0;
    int m_nextOverlayId = 0;
    RenderStats m_stats;
    BlobShadowSettings m_shadow;
    ViewPlan m_plan;  ///< reused every frame to keep its storage
};

}  // namespace engine
