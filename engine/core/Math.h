#pragma once
// Maths types and the engine's rotation conventions.
//
// The world is left-handed in the way the content assumes: +X right, +Y up, +Z forward. Euler
// angles are degrees applied Z, then X, then Y, so (0, 90, 0) turns forward (+Z) to +X and
// (90, 0, 0) pitches forward down to -Y. Quaternions compose as glm's (parent * child).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

/// Linear RGBA, each channel 0..1 (values above 1 are allowed for over-bright tints).
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
    static Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
};

inline Quat Identity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

/// Rotation from Euler degrees applied Z, then X, then Y.
Quat QuatFromEuler(const Vec3& degrees);
/// Euler degrees (each in [0, 360)) that QuatFromEuler maps back to the same rotation.
Vec3 EulerFromQuat(const Quat& rotation);
/// Rotation that turns +Z to `forward` with +Y as close to `up` as possible. A zero forward gives
/// the identity; a forward parallel to `up` picks a stable perpendicular.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Smallest angle in degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b);

}  // namespace engine
