/*
 * Steps through a camera list on a timer. Start shows the first entry, Update counts time and
 * moves on, and every change goes through Show, which restarts the timer and sets the enabled
 * flags.
 */
#include "engine/render/CameraCycle.h"

#include "engine/core/Time.h"

namespace engine {

void CameraCycle::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("cameras", m_cameras);
    r.Field("holdTime", m_holdTime);
    r.Field("ignoreTimeScale", m_ignoreTimeScale);
    r.Field("current", m_current, FieldUse::Runtime);
}

void CameraCycle::SetCameras(std::vector<Ref<VirtualCamera>> cameras) {
    m_cameras = std::move(cameras);
    // Before Start the index is -1, so the list is only stored and Start shows it.
    if (m_current >= 0) Show(0);
}

void CameraCycle::Start() {
    Show(0);
}

void CameraCycle::Update() {
    // Written as a negated test so that a NaN hold time also stops the cycle.
    if (m_cameras.size() < 2 || !(m_holdTime > 0.0f)) return;
    m_elapsed += m_ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (m_elapsed < m_holdTime) return;
    m_elapsed -= m_holdTime;
    // Wraps round: with three cameras, index 2 leads to 0.
    Show((m_current + 1) % static_cast<int>(m_cameras.size()));
}

void CameraCycle::Show(int index) {
    m_elapsed = 0.0f;
    m_current = m_cameras.empty() ? -1 : index;
    // Disable first, then enable: the shown camera is the most recently enabled one.
    for (size_t i = 0; i < m_cameras.size(); ++i)
        if (VirtualCamera* c = m_cameras[i].get(); c && static_cast<int>(i) != m_current)
            c->SetEnabled(false);
    if (m_current >= 0)
        if (VirtualCamera* c = m_cameras[static_cast<size_t>(m_current)].get()) c->SetEnabled(true);
}

}  // namespace engine
