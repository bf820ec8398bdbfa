#pragma once
// Subsystem: an engine service that takes part in the frame (physics, navigation, tweens,
// rendering, UI). The runtime creates each kind on first use and calls the hooks in the frame
// order of engine/core/Runtime.cpp, in ascending `order()` within a hook.
#include "engine/core/Time.h"

namespace engine {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual int order() const { return 0; }

    /// Before the fixed steps, with this frame's input already fed (the UI event system replays
    /// pointer changes here).
    virtual void BeginFrame() {}
    /// One physics step of `fixedDeltaTime` scaled seconds: move shapes, then send trigger events.
    virtual void FixedStep(float fixedDeltaTime) {}
    /// After every Update (navigation agents move here).
    virtual void AfterUpdate(const TimeState& time) {}
    /// After routines have resumed (tweens and delayed calls advance here).
    virtual void AfterRoutines(const TimeState& time) {}
    /// After LateUpdate (UI layout, camera blends that follow LateUpdate-moved targets).
    virtual void AfterLateUpdate(const TimeState& time) {}
    virtual void Render() {}
    /// After end-of-frame destruction and before a scene load builds the next scene.
    virtual void EndOfFrame() {}
    /// The current scene's objects are all gone; drop what referred to them. Persistent objects
    /// (DontDestroyOnLoad) are still there, with their components enabled.
    virtual void OnSceneUnloaded() {}
    /// Destroy has just been called on an object (its subtree is marked) or a component: what
    /// is bound to it stops now, not at the end of the frame. May come from inside any hook.
    virtual void OnDestroyCalled() {}
};

}  // namespace engine
