#pragma once
// MainGameGimmickCamera: a stage gimmick. Its own box collider is a trigger zone; the first
// time the player ("Player" tag) is in it, the zone switches itself off, enables the gimmick's
// virtual camera (which takes over from the table camera at equal priority, being enabled
// later) and puts the barrier in place. It stays triggered for the rest of the scene load.
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {
class BoxCollider;
class VirtualCamera;
}  // namespace engine

class MainGameGimmickCamera : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameGimmickCamera)
public:
    /// True once the player has entered the zone.
    bool triggered() const { return m_triggered; }

    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void Fire(engine::Collider& other);

    engine::Ref<engine::VirtualCamera> m_camera;          ///< disabled until the player enters
    engine::Ref<engine::BoxCollider> m_impassableBlock;   ///< optional barrier, hidden until then
    bool m_triggered = false;  ///< runtime: the zone has fired
};
