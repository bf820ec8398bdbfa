#pragma once
// Behaviour: the base of every component. Override what you need.
//
// Lifecycle, in the order the engine calls it:
//   Awake        once, when the object is first active in the hierarchy (even if this
//                component is disabled). Inside Instantiate, every Awake of the new tree runs
//                before Instantiate returns, after all references of the tree are resolved.
//   OnEnable     each time the component becomes enabled on an object active in the hierarchy.
//   Start        once, before the component's first Update, in the frame's start phase. A
//                component created during a frame starts in the next one.
//   Update       every frame while enabled and active (scaled time: Time::deltaTime()).
//   LateUpdate   every frame after updates, routines and tweens (cameras follow here).
//   OnTrigger…   from the fixed step, while enabled and active: Enter when an overlap starts,
//                Stay on every fixed step it lasts, Exit when it ends. None while the time
//                scale is 0; none when a collider is disabled, deactivated or destroyed.
//   OnDisable    when disabled or deactivated, and before OnDestroy.
//   OnDestroy    at the end of the frame of the Destroy call, if Awake had run.
// Destroy and SetActive are safe anywhere, including inside a trigger event or a callback of
// the object itself: destruction is deferred to the end of the frame, and lists are walked as
// snapshots, so what is added during a pass takes part from the next one.
// A component whose object (or itself) is destroyed inside its Awake gets neither OnEnable nor
// Start, however the object became active; its OnDestroy still runs. From the Destroy call on,
// the object's routines and the tweens bound to it have stopped.
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Reflector;

/// Put at the top of a component class: names it for templates, the registry and snapshots.
#define ENGINE_COMPONENT(Class)                      \
public:                                              \
    static constexpr const char* kTypeName = #Class; \
    const char* TypeName() const override {          \
        return kTypeName;                            \
    }

class Behaviour : public Object {
public:
    Behaviour() = default;
    ~Behaviour() override;

    virtual const char* TypeName() const = 0;
    /// Lists the fields for templates and snapshots; call the base first. See engine/assets.
    virtual void Reflect(Reflector& r);

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isDestroying() const { return m_destroying; }

    // --- Routines (C++20 coroutines; see engine/core/Routine.h) ---
    /// Runs the routine at once up to its first wait. It is stopped by StopRoutine,
    /// StopAllRoutines, or its owner's deactivation or destruction.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    /// True while the routine started under `id` by this behaviour has neither finished nor
    /// been stopped (by StopRoutine, StopAllRoutines, deactivation or destruction). Ids of
    /// other behaviours and 0 read false.
    bool IsRoutineRunning(RoutineId id) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    /// The base bodies of Update and LateUpdate tell the runtime that the class has none of
    /// its own, and the runtime stops calling them.
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Runtime;
    friend class LifecycleAccess;
    friend void Destroy(Behaviour&);
    friend void Destroy(GameObject&);

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;  ///< OnEnable ran and OnDisable has not: the component takes part
    bool m_destroying = false;
    bool m_startQueued = false;
    bool m_noUpdate = false;      ///< the class has no Update of its own
    bool m_noLateUpdate = false;  ///< the class has no LateUpdate of its own
};

/// The lifecycle hooks are protected so that game code cannot call them out of order; engine
/// systems that dispatch events (physics) go through this door.
class LifecycleAccess {
public:
    static void TriggerEnter(Behaviour& b, Collider& other) { b.OnTriggerEnter(other); }
    static void TriggerStay(Behaviour& b, Collider& other) { b.OnTriggerStay(other); }
    static void TriggerExit(Behaviour& b, Collider& other) { b.OnTriggerExit(other); }
    static bool IsLive(const Behaviour& b) { return b.m_live && !b.m_destroying; }
};

}  // namespace engine
