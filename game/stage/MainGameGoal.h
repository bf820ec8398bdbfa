#pragma once
// MainGameGoal: the stage's exit door. Its trigger volume carries the tag "Goal"; the player
// detects the contact, walks to doorOpenPosition and reports the clear, and the play controller
// then calls OpenDoor. The leaves are authored closed at world yaw 0 and open to +90 and -90
// degrees about up; the way out runs from doorOpenPosition along world +Z.
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

class MainGameGoal : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameGoal)
public:
    /// Seconds of the door swing, and of real time until the clear effect shows.
    static constexpr float kOpenTime = 1.0f;

    /// The spot in front of the door to which the player is drawn.
    engine::Transform* doorOpenPosition() const;
    /// Swings both leaves open (scaled time, the short way) and shows the clear effect 1 s of
    /// real time later.
    void OpenDoor();

    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::GameObject> m_doorOpenPosition;
    engine::Ref<engine::GameObject> m_rightDoor;    ///< swings to world yaw +90
    engine::Ref<engine::GameObject> m_leftDoor;     ///< swings to world yaw -90
    engine::Ref<engine::GameObject> m_clearEffect;  ///< hidden until the doors are open
};
