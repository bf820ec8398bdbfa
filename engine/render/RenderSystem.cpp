/*
 * Keeps lists of the live cameras, mesh renderers, lights and particle systems and turns them into
 * one drawn frame. Particles are simulated after LateUpdate; Render then goes through the cameras
 * by depth, has PlanView fill the shared m_plan for each and hands it to the GL back end before
 * the next camera overwrites it. Camera passes follow each view, and the other overlay passes run
 * once after the last one. Debug lines gather in m_debugLines until EndOfFrame or a scene unload
 * empties it. The lists hold raw pointers, so a component must be removed before it dies.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>

#include "engine/core/DebugLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/DriverAllocations.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTarget.h"

namespace engine {
namespace {

// Keeps the order of the remaining items, which decides ties between equal depths; an item that is
// not listed is ignored.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// Registering an item twice leaves a single entry, so nothing is drawn or simulated twice.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

/// Bounds of a particle system's living particles, grown by the largest quad.
bool ParticleBounds(const ParticleSystem& ps, Aabb& out) {
    const auto& ps_ = ps.particles();
    // With no living particles there is no box: `out` stays untouched and the caller must skip the
    // system.
    if (ps_.empty()) return false;
    out = {ps_.front().position, ps_.front().position};
    for (const Particle& p : ps_) {
        out.min = glm::min(out.min, p.position);
        out.max = glm::max(out.max, p.position);
    }
    // Sizes may be negative, hence the absolute values: 0.2 and -0.6 grow the box by 0.3 on every
    // side.
    const float half = 0.5f * std::max(std::abs(ps.startSize), std::abs(ps.endSize));
    out.min -= Vec3(half);
    out.max += Vec3(half);
    return true;
}

}  // namespace

// Empties the lists but keeps their storage for the next view. The matrices, camera axes and light
// stay as they were, because PlanView overwrites them right after this call.
void ViewPlan::Clear() {
    camera = nullptr;
    instances.clear();
    opaque.clear();
    shadows.clear();
    translucent.clear();
    visibleRenderers = culledRenderers = visibleParticles = 0;
}

RenderSystem::RenderSystem() : m_scratch(std::make_unique<Scratch>()) {}
RenderSystem::~RenderSystem() = default;

// Each call hands out a new serial, even for a camera that is already listed.
uint64_t RenderSystem::Add(Camera& c) {
    AddOnce(m_cameras, &c);
    return ++m_nextSerial;
}
void RenderSystem::Remove(Camera& c) {
    Erase(m_cameras, &c);
}
void RenderSystem::Add(MeshRenderer& r) {
    AddOnce(m_renderers, &r);
}
void RenderSystem::Remove(MeshRenderer& r) {
    Erase(m_renderers, &r);
}
void RenderSystem::Add(Light& l) {
    AddOnce(m_lights, &l);
}
void RenderSystem::Remove(Light& l) {
    Erase(m_lights, &l);
}
void RenderSystem::Add(ParticleSystem& p) {
    AddOnce(m_particles, &p);
}
void RenderSystem::Remove(ParticleSystem& p) {
    Erase(m_particles, &p);
}

LightParams RenderSystem::lightParams() const {
    LightParams p;
    if (const Light* l = light()) {
        p.direction = l->direction();
        const float k = l->intensity();
        // Intensity scales the red, green and blue of the light only; its alpha stays 1 and the
        // ambient colour is passed on unscaled.
        p.color = {l->color().r * k, l->color().g * k, l->color().b * k, 1.0f};
        p.ambient = l->ambientColor();
    } else {
        p.direction = glm::normalize(Light::kDefaultDirection);
        p.color = {1.0f, 1.0f, 1.0f, 1.0f};
        p.ambient = Light::kDefaultAmbient;
    }
    return p;
}

void RenderSystem::BeginFrame() {
#ifndef NDEBUG
    if (Input::GetKeyDown(Key::F3)) DebugDraw::SetShowWorldLines(!DebugDraw::showWorldLines());
#endif
}

void RenderSystem::AfterLateUpdate(const TimeState& time) {
    // Simulating never enables or disables components, but a snapshot keeps this safe anyway.
    m_particleSnapshot.assign(m_particles.begin(), m_particles.end());
    for (ParticleSystem* p : m_particleSnapshot) p->Simulate(time.deltaTime);
}

// Sorts what the camera sees into scratch buckets first and writes the plan afterwards, so that
// the instances of each batch end up next to each other. Though const, it writes to the shared
// scratch lists, so two calls must not overlap.
void RenderSystem::PlanView(const Camera& camera, float aspect, ViewPlan& out) const {
    out.Clear();
    out.camera = &camera;
    out.view = camera.viewMatrix();
    out.projection = camera.projectionMatrix(aspect);
    out.viewProjection = out.projection * out.view;
    const Transform& ct = camera.transform();
    out.eye = ct.position();
    out.right = ct.right();
    out.up = ct.up();
    out.forward = ct.forward();
    out.light = lightParams();
    const Frustum frustum = Frustum::FromViewProjection(out.viewProjection);

    // The scratch lists keep their storage from view to view.
    Scratch& scratch = *m_scratch;
    auto& buckets = scratch.buckets;
    for (auto& b : buckets) b.clear();
    auto& sectorBuckets = scratch.sectorBuckets;
    // Only the lists are emptied; the variant keys stay, so a sector shape seen before finds its
    // storage again.
    for (auto& [variant, list] : sectorBuckets) list.clear();
    using Pending = Scratch::Pending;
    auto& translucent = scratch.translucent;
    translucent.clear();

    for (const MeshRenderer* r : m_renderers) {
        if (!camera.DrawsLayer(r->gameObject().layer())) continue;
        const Mat4 model = r->drawMatrix();
        const uint16_t variant = r->meshVariant();
        const MeshData& mesh = MeshDataOf(r->mesh(), variant);
        const Aabb bounds = mesh.bounds.Transformed(model);
        if (r->castShadow()) {
            // The shadow is culled on its own: it can be in view while its caster is not.
            const float height = bounds.min.y - m_shadow.groundHeight;
            const Vec3 e = bounds.extents();
            const float halfSize = std::max(e.x, e.z);
            // A caster may sink up to 0.05 below the ground and still cast. Its height then counts
            // as 0 in the alpha, which therefore never exceeds the strength.
            if (height > -0.05f && height < m_shadow.fadeHeight &&
                halfSize <= m_shadow.maxCasterHalfSize) {
                BlobShadow s;
                s.center = {bounds.center().x, m_shadow.groundHeight + 0.005f, bounds.center().z};
                s.radius = std::min(halfSize * m_shadow.radiusScale, m_shadow.maxRadius);
                // The shadow fades linearly with height: with a fadeHeight of 2, a caster 0.5
                // above the ground gets 0.75 of the strength.
                s.alpha = m_shadow.strength * (1.0f - std::max(height, 0.0f) / m_shadow.fadeHeight);
                const Aabb disc{s.center - Vec3(s.radius, 0.01f, s.radius),
                                s.center + Vec3(s.radius, 0.01f, s.radius)};
                if (s.radius > 0.0f && frustum.Intersects(disc)) out.shadows.push_back(s);
            }
        }
        if (!frustum.Intersects(bounds)) {
            ++out.culledRenderers;
            continue;
        }
        ++out.visibleRenderers;
        const MeshInstance inst{model, r->drawMaterial().GetColor(Material::kBaseColor)};
        if (r->translucent()) {
            // Depth is measured along the camera's forward axis to the centre of the bounds, not
            // as the straight distance from the eye.
            translucent.push_back(
                {glm::dot(bounds.center() - out.eye, out.forward), r, nullptr, inst});
        } else if (variant > 0) {
            // Sectors are grouped by variant because each variant is a mesh of its own. A linear
            // search finds the group, and a new variant is appended.
            auto it = std::find_if(sectorBuckets.begin(), sectorBuckets.end(),
                                   [&](const auto& b) { return b.first == variant; });
            if (it == sectorBuckets.end())
                it = sectorBuckets.insert(sectorBuckets.end(), {variant, {}});
            it->second.push_back(inst);
        } else {
            // The enum value is the bucket index and is cast back to the mesh when the batches are
            // written.
            buckets[static_cast<size_t>(r->mesh())].push_back(inst);
        }
    }
    for (const ParticleSystem* p : m_particles) {
        if (!camera.DrawsLayer(p->gameObject().layer())) continue;
        Aabb box;
        if (!ParticleBounds(*p, box) || !frustum.Intersects(box)) continue;
        out.visibleParticles += p->particleCount();
        translucent.push_back(
            {glm::dot(box.center() - out.eye, out.forward), nullptr, p, MeshInstance{}});
    }

    for (size_t m = 0; m < buckets.size(); ++m) {
        if (buckets[m].empty()) continue;
        // `first` must be read before the instances are appended: 3 boxes and 2 spheres give the
        // ranges (0, 3) and (3, 2).
        out.opaque.push_back({static_cast<PrimitiveMesh>(m), 0,
                              static_cast<uint32_t>(out.instances.size()),
                              static_cast<uint32_t>(buckets[m].size())});
        out.instances.insert(out.instances.end(), buckets[m].begin(), buckets[m].end());
    }
    for (const auto& [variant, list] : sectorBuckets) {
        if (list.empty()) continue;  // a shape seen in an earlier view only
        out.opaque.push_back({PrimitiveMesh::Sector, variant,
                              static_cast<uint32_t>(out.instances.size()),
                              static_cast<uint32_t>(list.size())});
        out.instances.insert(out.instances.end(), list.begin(), list.end());
    }

    // Back to front; equal depths keep their registration order.
    std::stable_sort(translucent.begin(), translucent.end(),
                     [](const Pending& a, const Pending& b) { return a.depth > b.depth; });
    for (const Pending& p : translucent) {
        if (p.particles) {
            TranslucentDraw d;
            d.kind = TranslucentDraw::Kind::Particles;
            d.particles = p.particles;
            d.depth = p.depth;
            out.translucent.push_back(d);
            continue;
        }
        // Neighbours in the order that share a mesh go in one instanced draw.
        const PrimitiveMesh mesh = p.renderer->mesh();
        const uint16_t variant = p.renderer->meshVariant();
        // Only the entry just written can take the instance, since merging with an earlier one
        // would break the back-to-front order. Two equal sectors, a particle system and a third
        // such sector give three draws, with 2, none and 1 instances. A merged batch keeps the
        // depth of its first, farthest instance.
        if (!out.translucent.empty() &&
            out.translucent.back().kind == TranslucentDraw::Kind::Meshes &&
            out.translucent.back().batch.mesh == mesh &&
            out.translucent.back().batch.variant == variant) {
            ++out.translucent.back().batch.count;
        } else {
            TranslucentDraw d;
            d.batch = {mesh, variant, static_cast<uint32_t>(out.instances.size()), 1};
            d.depth = p.depth;
            out.translucent.push_back(d);
        }
        // Each mesh entry appends exactly one instance, in step with the count above, which keeps
        // the range of a growing batch contiguous.
        out.instances.push_back(p.instance);
    }
}

void RenderSystem::CollectWorldLines() {
    if (Runtime* rt = Runtime::TryCurrent()) CollectDebugLines(*rt, m_debugLines);
}

void RenderSystem::Render() {
    GlRenderer* gl = GlRenderer::Active();
    if (!gl || gl->targetWidth() <= 0) {  // no context, or no target to draw into
        m_stats = {};
        return;
    }
    // World lines are collected once, before the camera loop, so every camera is given the same
    // list.
    if (DebugDraw::showWorldLines()) CollectWorldLines();
    const RenderTargetSize size = CurrentRenderTargetSize();
    const float aspect = size.height > 0 ? static_cast<float>(size.width) / size.height : 1.0f;

    RenderStats stats;
    DriverAllocationScope driverScope;  // the 3-D pass and the overlays call into the GL driver
    gl->BeginFrame();
    std::vector<Camera*>& order = m_cameraOrder;
    // Sorting works on a copy, so m_cameras keeps its registration order. Lower depths draw first
    // and the strict comparison leaves equal ones in that order: A at 1, B at 0 and C at 1 give B,
    // A, C.
    order.assign(m_cameras.begin(), m_cameras.end());
    // Stable by hand: std::stable_sort takes a buffer each call, and there are a few cameras.
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && order[j]->depth() < order[j - 1]->depth(); --j)
            std::swap(order[j], order[j - 1]);
    // Without a camera there is no DrawView call, so the target is set to black before the
    // overlays draw.
    if (order.empty()) gl->ClearTarget({0.0f, 0.0f, 0.0f, 1.0f});
    // A pass may add or remove passes; the change counts from the next frame. The passes are
    // copied only when they changed.
    if (m_overlaysChanged) {
        m_overlaySnapshot = m_overlays;
        m_overlaysChanged = false;
    }
    const std::vector<Overlay>& overlays = m_overlaySnapshot;
    for (Camera* c : order) {
        PlanView(*c, aspect, m_plan);
        stats.drawCalls += gl->DrawView(m_plan, m_debugLines);
        bool begun = false;
        for (const Overlay& o : overlays) {
            if (!o.afterEachCamera) continue;
            // The GL state is set once per camera, before its first camera pass, and not at all
            // when there is none. Later passes inherit whatever state the earlier ones leave.
            if (!begun) gl->BeginCameraOverlays();
            begun = true;
            o.pass({size.width, size.height, c});
        }
        ++stats.cameras;
        stats.visibleRenderers += m_plan.visibleRenderers;
        stats.culledRenderers += m_plan.culledRenderers;
        stats.particles += m_plan.visibleParticles;
    }
    gl->BeginOverlays();
    for (const Overlay& o : overlays)
        if (!o.afterEachCamera) o.pass({size.width, size.height, nullptr});
    gl->EndFrame();
    // Stored only at the end, so while passes run m_stats still holds the result of the previous
    // Render.
    m_stats = stats;
}

void RenderSystem::EndOfFrame() {
    m_debugLines.clear();
}

void RenderSystem::OnSceneUnloaded() {
    m_debugLines.clear();
}

// Camera and overlay passes share one list and one id counter, so a single removal function serves
// both. The list must stay sorted for upper_bound, which puts a new pass behind those of equal
// order: adding order 0 to 0, 10 places it second.
int RenderSystem::AddOverlayPass(int order, OverlayPass pass, bool afterEachCamera) {
    const int id = ++m_nextOverlayId;
    Overlay o{id, order, std::move(pass), afterEachCamera};
    auto at = std::upper_bound(m_overlays.begin(), m_overlays.end(), order,
                               [](int value, const Overlay& e) { return value < e.order; });
    m_overlays.insert(at, std::move(o));
    m_overlaysChanged = true;
    return id;
}

// A pass removed while Render is running remains in the snapshot and may still be called in that
// frame, so what it uses must live until the frame is drawn. An unknown id changes nothing and
// causes no new copy.
void RenderSystem::RemoveOverlayPass(int id) {
    if (std::erase_if(m_overlays, [id](const Overlay& o) { return o.id == id; }) > 0)
        m_overlaysChanged = true;
}

}  // namespace engine
