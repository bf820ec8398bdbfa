#pragma once
// CameraState: what a virtual camera hands the brain and what a blend mixes. A pose in world
// space and a lens; the brain writes the pose to its transform and the lens to its Camera.
#include <optional>

#include "engine/core/Math.h"

namespace engine {

class Reflector;

/// The optical part of a camera.
struct Lens {
    float fieldOfView = 60.0f;  ///< vertical, degrees, 1..179
    float nearClip = 0.3f;      ///< world units, > 0
    float farClip = 1000.0f;    ///< world units, > nearClip

    void Reflect(Reflector& r);
    friend bool operator==(const Lens&, const Lens&) = default;
};

struct CameraState {
    Vec3 position{0.0f};
    Quat rotation = Identity();
    Lens lens;
    /// The world point the camera aims at, when it aims at a target; a blend keeps it in view.
    std::optional<Vec3> aimPoint;
};

/// The lens interpolates linearly. When both ends aim at a point, the blend aims at the point
/// between them and moves around it, its distance changing linearly (so a target both cameras
/// watch stays in the middle of the picture all the way instead of the view swinging past it),
/// keeping the spherically blended roll; otherwise position interpolates linearly and rotation
/// spherically along the shorter arc. `t` is 0 at `a` and 1 at
/// `b`, clamped to that range.
CameraState Lerp(const CameraState& a, const CameraState& b, float t);

/// The lens with its values brought into their ranges (authoring slips must not reach the
/// projection matrix as a division by zero).
Lens Sanitized(const Lens& lens);

}  // namespace engine
