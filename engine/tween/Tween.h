#pragma once
// Tweens, sequences and delayed calls: the game's interface to engine::TweenService.
//
//   TweenHandle h = Tween::Move(transform, {0, 1, 0}, 0.5f).SetEase(Ease::Linear)
//                       .OnComplete([this] { Arrived(); });
//
// Creation (every call returns a handle; the tween plays at once, from the frame's tween step):
//   Tween::Move / MoveX / MoveY / MoveZ (transform, to, seconds)     world position, or one axis
//   Tween::LocalMove / LocalMoveX / LocalMoveY / LocalMoveZ (...)    local position, or one axis
//   Tween::Rotate (transform, eulerDegrees, seconds)      world orientation, the shortest way
//   Tween::RotateQuaternion (transform, rotation, seconds)          the same from a quaternion
//   Tween::LocalRotate (transform, eulerDegrees, seconds) local Euler angles as a vector, so
//                                                         0 -> 720 about Y spins twice
//   Tween::LocalRotateQuaternion (transform, rotation, seconds)     local, the shortest way
//   Tween::LookAt (transform, worldPoint, seconds)        turns forward to the point (world up)
//   Tween::Scale (transform, vector | uniform, seconds), ScaleX / ScaleY / ScaleZ   local scale
//   Tween::To (target, getter, setter, end, seconds)      a float, or a Color, through accessors
//   Tween::Fade (target, colorGetter, colorSetter, alpha, seconds)  only the alpha of a colour;
//                                                         reads and writes the colour each step
//   Tween::Sequence ()                                    an empty sequence (Linear by default)
//   Tween::DelayedCall (seconds, callback, unscaled = false)   the callback is its OnComplete
//                                                         (OnComplete() replaces it); it has
//                                                         no target unless SetTarget
// Options (fluent; they return the handle):
//   SetEase(ease)        default OutQuad for tweens, Linear for sequences
//   SetDelay(seconds)    before the first loop; start values are read when the delay ends
//   SetLoops(n, type)    n >= 1, or -1 for ever; LoopType::Restart or Yoyo
//   SetUpdate(unscaled)  true: advances by real time, ignoring Time::timeScale
//   OnComplete(cb)       runs once when the tween ends by itself or by Kill(true)/Complete()
//   OnUpdate(cb)         runs after every step that wrote a value (Kill(true) is one)
//   SetRelative()        the end value is an offset from the start value (a quaternion
//                        rotation: turns by it in the object's own frame; LookAt: the point is
//                        an offset from the position)
//   From()               call it last: the target jumps to the end value now and tweens back
//                        to the value it has now
//   SetId(int)           for Tween::KillById
//   SetTarget(object)    sequences and delayed calls only: die with that object, KillTweensOf
// Control:
//   Kill(complete = false)  without completion the tween stops where it is, no callback. With
//                           completion, inside the call: a tween jumps to its end value (infinite
//                           loops: the end of the current forward loop) and runs OnComplete; a
//                           sequence plays out its remaining loops at once, running the
//                           children's OnComplete exactly as playing to its end would (once per
//                           forward loop still ahead, none on a yoyo's way back) and then its
//                           own, and drops its inserted callbacks (like a delayed call); a
//                           delayed call is dropped without running its callback.
//   Complete()              Kill(true).
//   Pause() / Play(), IsActive(), IsPlaying(), Duration(), Elapsed(); Reset() empties the handle.
//   Tween::KillTweensOf(object, complete)  top-level tweens bound to the object (a sequence only
//                           through SetTarget; tweens inside sequences are left to them)
//   Tween::KillById(id, complete), Tween::KillAll(complete); each returns how many it killed
//   Tween::SetCapacity(tweens, sequences)  reserves the pools (200 and 50 until called)
//   Tween::AliveCount()     live tweens, sequences and delayed calls, nested ones included
// Sequences (build it in the frame it is made; a started sequence refuses additions):
//   Append(tween)  after everything so far     Join(tween)  with the item added last
//   Insert(time, tween)   Prepend(tween)   AppendInterval(s)   PrependInterval(s)
//   AppendCallback(cb)    InsertCallback(time, cb)
//   Nested tweens (and sequences) belong to the sequence: they are not advanced alone, their
//   SetDelay/SetLoops/SetUpdate/Pause/Kill are refused with a log line, and their start values
//   are read when the sequence reaches them. Infinite loops inside a sequence play once. A
//   child's OnComplete and the inserted callbacks run when the timeline passes them going
//   forwards, once per loop; a Yoyo loop on its way back runs none. Restart loops put every
//   child back to its start value and replay from the values read the first time.
//
// Lifetime (the one rule):
// - A tween bound to a target dies with it, silently (no callbacks), at the Destroy call: not
//   at the end of the frame. Value tweens are bound to what they animate (a transform's
//   GameObject, the object given to To/Fade); sequences and delayed calls only through
//   SetTarget. A sequence dies when its own target or the target of any tween in it does.
// - One with no target lives until it completes or is killed, across scene loads, on scaled or
//   unscaled time as asked (SetUpdate, DelayedCall's `unscaled`). A scene load destroys the
//   scene's objects and so their tweens; tweens of persistent objects (DontDestroyOnLoad) live
//   on with them.
//
// Rules and warts:
// - Tweens advance in the tween step (after routines, before LateUpdate). A tween made before
//   the step (in Start, Update, a routine) advances in that frame's step; one made during the
//   step (in a callback) first advances in the next frame. A finished tween is gone: its handle
//   reads inactive and every call on it does nothing.
// - Callbacks may create, kill or complete any tween, their own included. Handles carry a
//   generation, so a stale handle never touches a recycled slot.
// - Callbacks are InlineFunction: captures beyond 48 bytes fail to compile (capture pointers or
//   Refs). Nothing allocates per tween within the reserved capacity (Tween::SetCapacity).
// - Bad input gets one log line. A negative or non-finite duration plays as 0. A non-finite
//   end value, a zero quaternion, a missing accessor or no runtime: creation returns an empty
//   handle. A bad option (delay < 0, loops 0, an unknown ease) keeps the old value.
// - A zero-length tween completes on its first step, whatever its loops.
// - Two tweens on one property both write it; the last one stepped (slot order, not creation
//   order) wins the frame. A one-axis tween reads the other axes each step, so MoveX and MoveZ
//   combine, but a full-vector Move overwrites a MoveX on the same transform.
#include "engine/tween/TweenService.h"

namespace engine {

class TweenHandle;
class SequenceHandle;

namespace detail {

/// The options and controls shared by tween and sequence handles.
template <class Self>
class TweenControl {
public:
    TweenId id() const { return m_id; }
    /// True once the handle was assigned a tween (even if that tween has ended since).
    explicit operator bool() const { return !m_id.empty(); }
    void Reset() { m_id = {}; }

    Self SetEase(Ease ease) const {
        return Do([&](TweenService& s) { s.SetEase(m_id, ease); });
    }
    Self SetDelay(float seconds) const {
        return Do([&](TweenService& s) { s.SetDelay(m_id, seconds); });
    }
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const {
        return Do([&](TweenService& s) { s.SetLoops(m_id, loops, type); });
    }
    Self SetUpdate(bool unscaled) const {
        return Do([&](TweenService& s) { s.SetUnscaled(m_id, unscaled); });
    }
    Self OnComplete(TweenCallback callback) const {
        return Do([&](TweenService& s) { s.SetOnComplete(m_id, std::move(callback)); });
    }
    Self OnUpdate(TweenCallback callback) const {
        return Do([&](TweenService& s) { s.SetOnUpdate(m_id, std::move(callback)); });
    }
    Self SetId(int intId) const {
        return Do([&](TweenService& s) { s.SetIntId(m_id, intId); });
    }
    Self SetTarget(Object& target) const {
        return Do([&](TweenService& s) { s.SetTarget(m_id, target); });
    }
    Self Pause() const {
        return Do([&](TweenService& s) { s.SetPaused(m_id, true); });
    }
    Self Play() const {
        return Do([&](TweenService& s) { s.SetPaused(m_id, false); });
    }

    void Kill(bool complete = false) const {
        Do([&](TweenService& s) { s.Kill(m_id, complete); });
    }
    void Complete() const { Kill(true); }
    bool IsActive() const {
        TweenService* s = TweenService::Find();
        return s && s->IsActive(m_id);
    }
    bool IsPlaying() const {
        TweenService* s = TweenService::Find();
        return s && s->IsPlaying(m_id);
    }
    /// One loop (a sequence's timeline), or delay plus all loops (-1 for infinite).
    float Duration(bool includeLoopsAndDelay = false) const {
        TweenService* s = TweenService::Find();
        return s ? s->Duration(m_id, includeLoopsAndDelay) : 0.0f;
    }
    float Elapsed() const {
        TweenService* s = TweenService::Find();
        return s ? s->Elapsed(m_id) : 0.0f;
    }

    friend bool operator==(const TweenControl& a, const TweenControl& b) {
        return a.m_id == b.m_id;
    }

protected:
    TweenControl() = default;
    explicit TweenControl(TweenId id) : m_id(id) {}
    template <class Fn>
    Self Do(Fn&& fn) const {
        if (m_id.empty()) return static_cast<const Self&>(*this);
        if (TweenService* s = TweenService::Find()) fn(*s);
        return static_cast<const Self&>(*this);
    }

    TweenId m_id;
};

}  // namespace detail

/// A value tween or a delayed call. Copyable, 8 bytes; empty when default-constructed.
class TweenHandle : public detail::TweenControl<TweenHandle> {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : TweenControl(id) {}

    TweenHandle SetRelative(bool relative = true) const {
        return Do([&](TweenService& s) { s.SetRelative(m_id, relative); });
    }
    TweenHandle From() const {
        return Do([&](TweenService& s) { s.From(m_id); });
    }
};

/// A sequence. Copyable, 8 bytes; empty when default-constructed.
class SequenceHandle : public detail::TweenControl<SequenceHandle> {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(TweenId id) : TweenControl(id) {}

    template <class H>
    SequenceHandle Append(const H& tween) const {
        return Place(SequencePlace::Append, 0.0f, tween.id());
    }
    template <class H>
    SequenceHandle Join(const H& tween) const {
        return Place(SequencePlace::Join, 0.0f, tween.id());
    }
    template <class H>
    SequenceHandle Insert(float atTime, const H& tween) const {
        return Place(SequencePlace::Insert, atTime, tween.id());
    }
    template <class H>
    SequenceHandle Prepend(const H& tween) const {
        return Place(SequencePlace::Prepend, 0.0f, tween.id());
    }
    SequenceHandle AppendInterval(float seconds) const {
        return Do([&](TweenService& s) { s.AddInterval(m_id, seconds, false); });
    }
    SequenceHandle PrependInterval(float seconds) const {
        return Do([&](TweenService& s) { s.AddInterval(m_id, seconds, true); });
    }
    SequenceHandle AppendCallback(TweenCallback callback) const {
        return Do([&](TweenService& s) { s.AppendCallback(m_id, std::move(callback)); });
    }
    SequenceHandle InsertCallback(float atTime, TweenCallback callback) const {
        return Do([&](TweenService& s) { s.InsertCallback(m_id, atTime, std::move(callback)); });
    }

private:
    SequenceHandle Place(SequencePlace place, float atTime, TweenId child) const {
        return Do([&](TweenService& s) { s.Add(m_id, place, atTime, child); });
    }
};

/// The facade. Every call works on the current runtime's TweenService (created on first use).
class Tween {
public:
    static TweenHandle Move(Transform& t, const Vec3& to, float seconds);
    static TweenHandle MoveX(Transform& t, float to, float seconds);
    static TweenHandle MoveY(Transform& t, float to, float seconds);
    static TweenHandle MoveZ(Transform& t, float to, float seconds);
    static TweenHandle LocalMove(Transform& t, const Vec3& to, float seconds);
    static TweenHandle LocalMoveX(Transform& t, float to, float seconds);
    static TweenHandle LocalMoveY(Transform& t, float to, float seconds);
    static TweenHandle LocalMoveZ(Transform& t, float to, float seconds);
    static TweenHandle Rotate(Transform& t, const Vec3& eulerDegrees, float seconds);
    static TweenHandle RotateQuaternion(Transform& t, const Quat& to, float seconds);
    static TweenHandle LocalRotate(Transform& t, const Vec3& eulerDegrees, float seconds);
    static TweenHandle LocalRotateQuaternion(Transform& t, const Quat& to, float seconds);
    static TweenHandle LookAt(Transform& t, const Vec3& worldPoint, float seconds);
    static TweenHandle Scale(Transform& t, const Vec3& to, float seconds);
    static TweenHandle Scale(Transform& t, float uniform, float seconds);
    static TweenHandle ScaleX(Transform& t, float to, float seconds);
    static TweenHandle ScaleY(Transform& t, float to, float seconds);
    static TweenHandle ScaleZ(Transform& t, float to, float seconds);
    static TweenHandle To(Object& target, FloatGetter get, FloatSetter set, float end,
                          float seconds);
    static TweenHandle To(Object& target, ColorGetter get, ColorSetter set, const Color& end,
                          float seconds);
    static TweenHandle Fade(Object& target, ColorGetter get, ColorSetter set, float alpha,
                            float seconds);
    static SequenceHandle Sequence();
    static TweenHandle DelayedCall(float seconds, TweenCallback callback, bool unscaled = false);

    static int KillTweensOf(const Object& target, bool complete = false);
    static int KillTweensOf(const Transform& t, bool complete = false);
    static int KillById(int id, bool complete = false);
    static int KillAll(bool complete = false);
    /// See TweenService::SetCapacity.
    static void SetCapacity(int tweens, int sequences);
    /// Live tweens, sequences and delayed calls (nested ones included).
    static int AliveCount();
};

}  // namespace engine
