/*
 * Carries the component's side of switching on and off, and hands routines to the current Runtime
 * with the component as owner. m_live is shared with GameObject's activation code: whichever sets
 * it first runs the hook, so OnEnable and OnDisable alternate.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"

namespace engine {

Behaviour::~Behaviour() = default;

Transform& Behaviour::transform() const {
    return m_gameObject->transform();
}

void Behaviour::Reflect(Reflector& r) {
    r.Field("enabled", m_enabled);
}

void Behaviour::Update() {
    // An override that calls this base body sets the flag too, and so would mark itself as having
    // no Update.
    m_noUpdate = true;
    if (Runtime* rt = Runtime::TryCurrent()) rt->NoteUnusedHook();
}

void Behaviour::LateUpdate() {
    m_noLateUpdate = true;
    if (Runtime* rt = Runtime::TryCurrent()) rt->NoteUnusedHook();
}

bool Behaviour::isActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->activeInHierarchy() && m_awoken;
}

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (!m_gameObject) return;
    if (m_awoken && !m_destroying) {
        if (enabled && !m_live && m_gameObject->activeInHierarchy()) {
            // Set before the hook, so an OnEnable that disables its own component finds it live
            // and gets its OnDisable.
            m_live = true;
            OnEnable();
            Runtime::Current().QueueStart(*this);
        } else if (!enabled && m_live) {
            m_live = false;
            OnDisable();
        }
    }
    m_gameObject->transform().MarkChanged(Transform::kContentChanged);
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    return Runtime::Current().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    Runtime::Current().StopRoutine(*this, id);
}

bool Behaviour::IsRoutineRunning(RoutineId id) const {
    const Runtime* rt = Runtime::TryCurrent();
    return rt && id != 0 && rt->IsRoutineRunning(*this, id);
}

void Behaviour::StopAllRoutines() {
    Runtime::Current().StopAllRoutines(*this);
}

}  // namespace engine
