/*
 * Checks the arguments of the static Tween calls and passes them to the current runtime's
 * TweenService. Transform calls funnel through MakeVector, MakeAxis or MakeRotation into
 * MakeTransform, while float, colour, sequence and delayed-call creation reach the service
 * directly. A refused creation returns an empty handle, on which chained options do nothing, so
 * callers need not test it. Creation and SetCapacity look the service up through Service, which
 * logs when there is no runtime; the kill calls and AliveCount use TweenService::Find and quietly
 * return 0 when it gives null.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// `op` is the public call's name, so the log line points at what the game called rather than at a
// helper. Callers must test the result for null.
TweenService* Service(const char* op) {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) {
        Log::Line(op, ": no engine::Runtime exists; nothing is tweened");
        return nullptr;
    }
    return &rt->Get<TweenService>();
}

/// A negative or non-finite duration plays as 0 (the tween lands on its next step).
float CheckedSeconds(const char* op, float seconds) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Log::Line(op, ": duration ", seconds, " must be finite and >= 0; it plays as 0");
    return 0.0f;
}

bool Finite(const Vec4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// An axis of -1 means the whole vector; 0, 1 or 2 selects x, y or z. Both `end` and `rotation` are
// checked whatever the kind, so callers fill the one they don't use with a finite placeholder. The
// end value is tested before the service is fetched and the duration last, so a refused tween logs
// just one line.
TweenHandle MakeTransform(const char* op, TweenKind kind, Transform& t, int axis, const Vec4& end,
                          const Quat& rotation, float seconds) {
    if (!Finite(end) || !Finite(Vec4(rotation.x, rotation.y, rotation.z, rotation.w))) {
        Log::Line(op, " on '", t.gameObject().name(), "': the end value is not finite; no tween");
        return {};
    }
    TweenService* s = Service(op);
    if (!s) return {};
    return TweenHandle(
        s->CreateTransformTween(kind, t, axis, end, rotation, CheckedSeconds(op, seconds)));
}

TweenHandle MakeVector(const char* op, TweenKind kind, Transform& t, const Vec3& to, float sec) {
    return MakeTransform(op, kind, t, -1, Vec4(to, 0.0f), Identity(), sec);
}

// The target value sits in end.x whichever axis is meant: MoveZ to 5 passes axis 2 with end (5, 0,
// 0, 0).
TweenHandle MakeAxis(const char* op, TweenKind kind, Transform& t, int axis, float to, float sec) {
    return MakeTransform(op, kind, t, axis, Vec4(to, 0.0f, 0.0f, 0.0f), Identity(), sec);
}

TweenHandle MakeRotation(const char* op, TweenKind kind, Transform& t, const Quat& to, float sec) {
    const float len = glm::length(to);
    // Written as a negation so that a NaN length is refused here too. An infinite component gets
    // past this test, but dividing it by the infinite length gives NaN, which MakeTransform then
    // refuses.
    if (!(len > 1e-6f)) {
        Log::Line(op, " on '", t.gameObject().name(),
                  "': a zero quaternion is no rotation; no tween");
        return {};
    }
    // Scaled to unit length, so callers may pass an unnormalised quaternion: (0, 0, 0, 2) and (0,
    // 0, 0, 1) ask for the same rotation.
    return MakeTransform(op, kind, t, -1, Vec4(0.0f), to / len, sec);
}

}  // namespace

TweenHandle Tween::Move(Transform& t, const Vec3& to, float seconds) {
    return MakeVector("Tween::Move", TweenKind::Position, t, to, seconds);
}
TweenHandle Tween::MoveX(Transform& t, float to, float seconds) {
    return MakeAxis("Tween::MoveX", TweenKind::Position, t, 0, to, seconds);
}
TweenHandle Tween::MoveY(Transform& t, float to, float seconds) {
    return MakeAxis("Tween::MoveY", TweenKind::Position, t, 1, to, seconds);
}
TweenHandle Tween::MoveZ(Transform& t, float to, float seconds) {
    return MakeAxis("Tween::MoveZ", TweenKind::Position, t, 2, to, seconds);
}
TweenHandle Tween::LocalMove(Transform& t, const Vec3& to, float seconds) {
    return MakeVector("Tween::LocalMove", TweenKind::LocalPosition, t, to, seconds);
}
TweenHandle Tween::LocalMoveX(Transform& t, float to, float seconds) {
    return MakeAxis("Tween::LocalMoveX", TweenKind::LocalPosition, t, 0, to, seconds);
}
TweenHandle Tween::LocalMoveY(Transform& t, float to, float seconds) {
    return MakeAxis("Tween::LocalMoveY", TweenKind::LocalPosition, t, 1, to, seconds);
}
TweenHandle Tween::LocalMoveZ(Transform& t, float to, float seconds) {
    return MakeAxis("Tween::LocalMoveZ", TweenKind::LocalPosition, t, 2, to, seconds);
}
TweenHandle Tween::Rotate(Transform& t, const Vec3& eulerDegrees, float seconds) {
    // Checked before the conversion, because NaN angles would become a NaN quaternion and
    // MakeRotation would report it, misleadingly, as a zero one.
    if (!Finite(Vec4(eulerDegrees, 0.0f))) {
        Log::Line("Tween::Rotate on '", t.gameObject().name(), "': angles not finite; no tween");
        return {};
    }
    return MakeRotation("Tween::Rotate", TweenKind::Rotation, t, QuatFromEuler(eulerDegrees),
                        seconds);
}
TweenHandle Tween::RotateQuaternion(Transform& t, const Quat& to, float seconds) {
    return MakeRotation("Tween::RotateQuaternion", TweenKind::Rotation, t, to, seconds);
}
// The angles travel as a plain vector and skip QuatFromEuler, since a quaternion can't tell 720
// degrees from no turn. MakeTransform checks them for being finite.
TweenHandle Tween::LocalRotate(Transform& t, const Vec3& eulerDegrees, float seconds) {
    return MakeVector("Tween::LocalRotate", TweenKind::LocalEuler, t, eulerDegrees, seconds);
}
TweenHandle Tween::LocalRotateQuaternion(Transform& t, const Quat& to, float seconds) {
    return MakeRotation("Tween::LocalRotateQuaternion", TweenKind::LocalRotation, t, to, seconds);
}
// The end value is the point itself, not a rotation; the identity quaternion that MakeVector adds
// is just filler.
TweenHandle Tween::LookAt(Transform& t, const Vec3& worldPoint, float seconds) {
    return MakeVector("Tween::LookAt", TweenKind::LookAt, t, worldPoint, seconds);
}
TweenHandle Tween::Scale(Transform& t, const Vec3& to, float seconds) {
    return MakeVector("Tween::Scale", TweenKind::Scale, t, to, seconds);
}
// Takes the full-vector path, so a uniform 2 becomes (2, 2, 2) and all three axes are tweened.
TweenHandle Tween::Scale(Transform& t, float uniform, float seconds) {
    return MakeVector("Tween::Scale", TweenKind::Scale, t, Vec3(uniform), seconds);
}
TweenHandle Tween::ScaleX(Transform& t, float to, float seconds) {
    return MakeAxis("Tween::ScaleX", TweenKind::Scale, t, 0, to, seconds);
}
TweenHandle Tween::ScaleY(Transform& t, float to, float seconds) {
    return MakeAxis("Tween::ScaleY", TweenKind::Scale, t, 1, to, seconds);
}
TweenHandle Tween::ScaleZ(Transform& t, float to, float seconds) {
    return MakeAxis("Tween::ScaleZ", TweenKind::Scale, t, 2, to, seconds);
}

// The accessors come by value and are moved into the service, so they must not be used here after
// the create call. Both are tested first, because an empty one could not be called later.
TweenHandle Tween::To(Object& target, FloatGetter get, FloatSetter set, float end, float seconds) {
    const char* op = "Tween::To(float)";
    if (!get || !set) {
        Log::Line(op, ": the getter and the setter are both required; no tween");
        return {};
    }
    if (!std::isfinite(end)) {
        Log::Line(op, ": the end value ", end, " is not finite; no tween");
        return {};
    }
    TweenService* s = Service(op);
    if (!s) return {};
    return TweenHandle(s->CreateFloatTween(target, std::move(get), std::move(set), end,
                                           CheckedSeconds(op, seconds)));
}

TweenHandle Tween::To(Object& target, ColorGetter get, ColorSetter set, const Color& end,
                      float seconds) {
    const char* op = "Tween::To(Color)";
    if (!get || !set) {
        Log::Line(op, ": the getter and the setter are both required; no tween");
        return {};
    }
    // Packed into a Vec4 only to reuse Finite for the four channels.
    if (!Finite(Vec4(end.r, end.g, end.b, end.a))) {
        Log::Line(op, ": the end colour is not finite; no tween");
        return {};
    }
    TweenService* s = Service(op);
    if (!s) return {};
    return TweenHandle(s->CreateColorTween(target, std::move(get), std::move(set), end, false,
                                           CheckedSeconds(op, seconds)));
}

// Shares CreateColorTween with the Color form of To. The `true` argument marks an alpha-only
// tween, so just end.a carries a meaningful value.
TweenHandle Tween::Fade(Object& target, ColorGetter get, ColorSetter set, float alpha,
                        float seconds) {
    const char* op = "Tween::Fade";
    if (!get || !set) {
        Log::Line(op, ": the getter and the setter are both required; no tween");
        return {};
    }
    if (!std::isfinite(alpha)) {
        Log::Line(op, ": the alpha ", alpha, " is not finite; no tween");
        return {};
    }
    TweenService* s = Service(op);
    if (!s) return {};
    Color end;
    end.a = alpha;
    return TweenHandle(s->CreateColorTween(target, std::move(get), std::move(set), end, true,
                                           CheckedSeconds(op, seconds)));
}

SequenceHandle Tween::Sequence() {
    TweenService* s = Service("Tween::Sequence");
    return s ? SequenceHandle(s->CreateSequence()) : SequenceHandle();
}

// A bad duration is corrected rather than refused: -1 second still creates the call, with a delay
// of 0.
TweenHandle Tween::DelayedCall(float seconds, TweenCallback callback, bool unscaled) {
    const char* op = "Tween::DelayedCall";
    TweenService* s = Service(op);
    if (!s) return {};
    return TweenHandle(
        s->CreateDelayedCall(CheckedSeconds(op, seconds), std::move(callback), unscaled));
}

int Tween::KillTweensOf(const Object& target, bool complete) {
    TweenService* s = TweenService::Find();
    return s ? s->KillTweensOf(target, complete) : 0;
}

// Transform tweens are bound to the GameObject, not to the Transform, so the search has to use the
// owner. It therefore also ends other tweens bound to that object, such as a Fade on it. The cast
// selects the Object overload.
int Tween::KillTweensOf(const Transform& t, bool complete) {
    return KillTweensOf(static_cast<const Object&>(t.gameObject()), complete);
}

int Tween::KillById(int id, bool complete) {
    TweenService* s = TweenService::Find();
    return s ? s->KillById(id, complete) : 0;
}

int Tween::KillAll(bool complete) {
    TweenService* s = TweenService::Find();
    return s ? s->KillAll(complete) : 0;
}

// Goes through Service rather than Find because reserving room makes sense before the first tween
// exists.
void Tween::SetCapacity(int tweens, int sequences) {
    if (TweenService* s = Service("Tween::SetCapacity")) s->SetCapacity(tweens, sequences);
}

int Tween::AliveCount() {
    TweenService* s = TweenService::Find();
    return s ? s->aliveCount() : 0;
}

}  // namespace engine
