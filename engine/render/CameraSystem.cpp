/*
 * Keeps the lists of cameras and brains and runs their frame step. AfterLateUpdate moves the
 * cameras before each brain's update, so a brain reads poses of the current frame. The frame
 * number stored on each camera keeps several passes in one frame from moving it twice.
 */
#include "engine/render/CameraSystem.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"

namespace engine {
namespace {

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

VirtualCamera* CameraSystem::Highest() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : m_cameras) {
        // A camera whose Destroy was called stops taking part at once.
        if (!LifecycleAccess::IsLive(*c)) continue;
        // The enable stamp breaks ties: of two cameras at priority 10, stamps 4 and 7, the second
        // wins.
        if (!best || c->priority() > best->priority() ||
            (c->priority() == best->priority() && c->enableStamp() > best->enableStamp()))
            best = c;
    }
    return best;
}

void CameraSystem::Add(VirtualCamera& camera) {
    // A second Add changes nothing, so one Remove is enough.
    if (std::find(m_cameras.begin(), m_cameras.end(), &camera) == m_cameras.end())
        m_cameras.push_back(&camera);
}

void CameraSystem::Remove(VirtualCamera& camera) {
    Erase(m_cameras, &camera);
}

void CameraSystem::Add(CameraBrain& brain) {
    if (std::find(m_brains.begin(), m_brains.end(), &brain) == m_brains.end())
        m_brains.push_back(&brain);
}

void CameraSystem::Remove(CameraBrain& brain) {
    Erase(m_brains, &brain);
}

void CameraSystem::UpdateCameras(float deltaTime, int64_t frame) {
    // Iterates over a copy, since an update may enable or disable cameras and so change m_cameras.
    m_cameraPass = m_cameras;
    for (VirtualCamera* c : m_cameraPass) {
        if (c->lastUpdateFrame() == frame || !LifecycleAccess::IsLive(*c)) continue;
        // Marked before the update, so a nested call for the same frame skips this camera.
        c->MarkUpdated(frame);
        c->UpdateCamera(deltaTime);
    }
}

void CameraSystem::AfterLateUpdate(const TimeState& time) {
    m_brainPass = m_brains;
    for (CameraBrain* b : m_brainPass) {
        if (!LifecycleAccess::IsLive(*b)) continue;
        const float dt = b->ignoreTimeScale() ? time.unscaledDeltaTime : time.deltaTime;
        // The first brain's time step decides: later brains find the cameras marked and move only
        // those still unmarked.
        UpdateCameras(dt, time.frameCount);
        b->UpdateBrain(dt);
    }
    UpdateCameras(time.deltaTime, time.frameCount);
}

void CameraSystem::OnSceneUnloaded() {
    // Every scene component has been disabled (and so unregistered) on the way out; what is
    // left belongs to persistent objects and stays.
}

}  // namespace engine
