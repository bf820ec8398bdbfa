#pragma once
// AnimationClip: keyframed tracks of local position, rotation (Euler degrees), scale and
// material colour, for objects at paths below an Animator. Clips are authored inside an
// animator controller asset (see AnimatorController.h and docs/animation.md).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {

/// What a track writes on the object at its path.
enum class TrackProperty {
    Position,  ///< local position
    Rotation,  ///< local rotation, keyed as Euler degrees and interpolated per angle, so a key
               ///< of 360 after 0 is a full spin
    Scale,     ///< local scale
    Color,     ///< a colour property of the object's material
};

/// How a track moves between one key and the next.
enum class KeyInterpolation {
    Linear,
    Step,    ///< holds each key's value until the next key
    Smooth,  ///< eases out of each key and into the next (smoothstep)
};

struct VectorKey {
    float time = 0.0f;  ///< seconds from the clip's start, >= 0
    Vec3 value{0.0f};
    void Reflect(Reflector& r) {
        r.Field("time", time);
        r.Field("value", value);
    }
};

struct ColorKey {
    float time = 0.0f;  ///< seconds from the clip's start, >= 0
    Color value;
    void Reflect(Reflector& r) {
        r.Field("time", time);
        r.Field("value", value);
    }
};

struct AnimationTrack {
    std::string path;  ///< child path below the animator's object ("Body/Head"); "" is the object
    TrackProperty property = TrackProperty::Position;
    /// Colour tracks: the material's colour property.
    std::string material = "Color_8C6512B0";
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    std::vector<VectorKey> vectorKeys;  ///< "keys" of position, rotation and scale tracks
    std::vector<ColorKey> colorKeys;    ///< "keys" of colour tracks

    /// The key list's JSON shape follows the property, so "property" is read first.
    void Reflect(Reflector& r);
    size_t keyCount() const {
        return property == TrackProperty::Color ? colorKeys.size() : vectorKeys.size();
    }
    float keyTime(size_t i) const {
        return property == TrackProperty::Color ? colorKeys[i].time : vectorKeys[i].time;
    }
    /// The value at `time` seconds (clamped to the keys): xyz for vectors, rgba for colours.
    Vec4 Sample(float time) const;
};

struct AnimationClip {
    std::string name;
    /// Seconds; 0 or absent: the time of the last key. A clip shorter than its keys cuts them.
    float length = 0.0f;
    bool loop = false;  ///< true: wraps around; false: holds the last pose
    std::vector<AnimationTrack> tracks;

    void Reflect(Reflector& r) {
        r.Field("name", name);
        r.Field("length", length);
        r.Field("loop", loop);
        r.Field("tracks", tracks);
    }
    /// The time inside the clip for `stateTime` seconds since the state began.
    float ClipTime(float stateTime) const;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TrackProperty, "Position", "Rotation", "Scale", "Color");
ENGINE_ENUM_NAMES(engine::KeyInterpolation, "Linear", "Step", "Smooth");
