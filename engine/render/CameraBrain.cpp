#include "engine/render/CameraBrain.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraSystem.h"

namespace engine {
namespace {

// Rapid changes nest blends inside blends; past this depth the oldest part is frozen into
// a fixed pose so that a stream of changes costs bounded work.
constexpr int kMaxBlendDepth = 8;

}  // namespace

// A blend from a source (a nested blend, or a camera) to a camera. Each end keeps the last
// pose it read, which stands in for its camera once that camera is destroyed.
struct CameraBrain::Blend {
    std::unique_ptr<Blend> fromBlend;
    Ref<VirtualCamera> fromCamera;
    CameraState fromPose;
    Ref<VirtualCamera> toCamera;
    CameraState toPose;
    CameraBlendDefinition definition;
    double elapsed = 0.0;  ///< seconds; double so that many frames add up without drift

    float progress() const {
        return std::clamp(static_cast<float>(elapsed / definition.time), 0.0f, 1.0f);
    }
    // A blend of whole frames ends on its last frame despite rounding in the frame times.
    bool done() const { return elapsed + 1e-5 >= definition.time; }
};

CameraBrain::CameraBrain() = default;
CameraBrain::~CameraBrain() = default;

void CameraBrain::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("defaultBlend", m_defaultBlend);
    r.Field("customBlends", m_customBlends);
    r.Field("ignoreTimeScale", m_ignoreTimeScale);
    // Runtime fields: written to snapshots, never read.
    bool blending = isBlending();
    float progress = activeBlendProgress();
    r.Field("liveCamera", m_liveCamera, FieldUse::Runtime);
    r.Field("isBlending", blending, FieldUse::Runtime);
    r.Field("activeBlendProgress", progress, FieldUse::Runtime);
}

float CameraBrain::activeBlendProgress() const {
    return m_blend ? m_blend->progress() : 0.0f;
}

float CameraBrain::activeBlendWeight() const {
    return m_blend ? EvaluateBlend(m_blend->definition.style, m_blend->progress()) : 0.0f;
}

float CameraBrain::StepDeltaTime() const {
    return m_ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
}

CameraState CameraBrain::Evaluate(Blend& b) {
    if (b.fromBlend)
        b.fromPose = Evaluate(*b.fromBlend);
    else if (VirtualCamera* c = b.fromCamera.get())
        b.fromPose = c->state();
    if (VirtualCamera* c = b.toCamera.get()) b.toPose = c->state();
    return Lerp(b.fromPose, b.toPose, EvaluateBlend(b.definition.style, b.progress()));
}

void CameraBrain::Advance(Blend& b, float deltaTime) {
    b.elapsed += deltaTime;
    if (!b.fromBlend) return;
    // A nested blend keeps running; once it has arrived, its destination is the source.
    Advance(*b.fromBlend, deltaTime);
    if (b.fromBlend->done()) {
        b.fromCamera = b.fromBlend->toCamera;
        b.fromPose = b.fromBlend->toPose;
        b.fromBlend.reset();
    }
}

int CameraBrain::Depth(const Blend& b) {
    return 1 + (b.fromBlend ? Depth(*b.fromBlend) : 0);
}

void CameraBrain::StartBlend(VirtualCamera& incoming, const CameraBlendDefinition& definition) {
    auto blend = std::make_unique<Blend>();
    if (m_blend) {
        if (Depth(*m_blend) >= kMaxBlendDepth) {
            blend->fromPose = m_output;
            m_blend.reset();
        } else {
            blend->fromBlend = std::move(m_blend);
        }
    } else if (VirtualCamera* outgoing = m_liveCamera.get()) {
        blend->fromCamera = outgoing;
        blend->fromPose = m_output;
    } else {
        // The previous camera is gone: blend from what was shown last.
        blend->fromPose = m_output;
    }
    blend->toCamera = &incoming;
    blend->toPose = incoming.state();
    blend->definition = definition;
    m_blend = std::move(blend);
}

void CameraBrain::UpdateBrain(float deltaTime) {
    if (m_blend) {
        Advance(*m_blend, deltaTime);
        if (m_blend->done()) m_blend.reset();
    }

    VirtualCamera* candidate = Runtime::Current().Get<CameraSystem>().Highest();
    if (candidate != m_liveCamera.get()) {
        if (!candidate) {
            // Nothing to show: hold the last pose until a camera is enabled again.
            m_blend.reset();
        } else if (m_hasOutput) {
            VirtualCamera* outgoing = m_liveCamera.get();
            const std::string from = outgoing ? outgoing->gameObject().name() : std::string();
            const CameraBlendDefinition& definition =
                FindBlend(m_customBlends, from, candidate->gameObject().name(), m_defaultBlend);
            if (definition.isCut())
                m_blend.reset();
            else
                StartBlend(*candidate, definition);
        }
        m_liveCamera = candidate;
    }

    if (m_blend)
        Write(Evaluate(*m_blend));
    else if (VirtualCamera* live = m_liveCamera.get())
        Write(live->state());
}

void CameraBrain::Write(const CameraState& state) {
    m_output = state;
    m_output.lens = Sanitized(state.lens);
    m_hasOutput = true;
    transform().SetPositionAndRotation(m_output.position, m_output.rotation);
    if (Camera* camera = gameObject().GetComponent<Camera>()) {
        camera->SetFieldOfView(m_output.lens.fieldOfView);
        camera->SetClipPlanes(m_output.lens.nearClip, m_output.lens.farClip);
    }
}

void CameraBrain::OnEnable() {
    Runtime::Current().Get<CameraSystem>().Add(*this);
}

void CameraBrain::OnDisable() {
    Runtime::Current().Get<CameraSystem>().Remove(*this);
}

}  // namespace engine
