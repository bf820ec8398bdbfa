/*
 * Turns the time since a state began into track values. ClipTime wraps or clamps that time into
 * the clip, and Sample then finds the two keys around it and blends them. Keys are read as Vec4,
 * so vectors and colours share one path.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Vec4 ValueAt(const AnimationTrack& t, size_t i) {
    if (t.property == TrackProperty::Color) {
        const Color& c = t.colorKeys[i].value;
        return {c.r, c.g, c.b, c.a};
    }
    return Vec4(t.vectorKeys[i].value, 0.0f);
}

}  // namespace

void AnimationTrack::Reflect(Reflector& r) {
    r.Field("path", path);
    r.Field("property", property);
    r.Field("material", material);
    r.Field("interpolation", interpolation);
    if (property == TrackProperty::Color)
        r.Field("keys", colorKeys);
    else
        r.Field("keys", vectorKeys);
}

Vec4 AnimationTrack::Sample(float time) const {
    const size_t n = keyCount();
    if (n == 0) return Vec4(0.0f);
    if (time <= keyTime(0)) return ValueAt(*this, 0);
    if (time >= keyTime(n - 1)) return ValueAt(*this, n - 1);
    // Keys are few per track; the first key after `time` by binary search.
    size_t lo = 0, hi = n - 1;
    // Needs keys sorted by time, and keeps keyTime(lo) <= time < keyTime(hi). With keys at 0, 1,
    // 2, 3 and time 1.5, lo/hi go 0/3, 1/3, 1/2.
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        (keyTime(mid) <= time ? lo : hi) = mid;
    }
    const float t0 = keyTime(lo), t1 = keyTime(hi);
    float u = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
    switch (interpolation) {
        case KeyInterpolation::Step:
            u = 0.0f;
            break;
        case KeyInterpolation::Smooth:
            // A quarter of the way (u = 0.25) gives 0.0625 * 2.5 = 0.156.
            u = u * u * (3.0f - 2.0f * u);
            break;
        case KeyInterpolation::Linear:
            break;
    }
    const Vec4 a = ValueAt(*this, lo), b = ValueAt(*this, hi);
    return a + (b - a) * u;
}

float AnimationClip::ClipTime(float stateTime) const {
    if (!(length > 0.0f)) return 0.0f;
    if (!loop) return std::clamp(stateTime, 0.0f, length);
    float t = std::fmod(stateTime, length);
    // fmod keeps the sign of its first argument, so a state running backwards at -0.5 in a 2
    // second clip lands on 1.5.
    if (t < 0.0f) t += length;
    return t;
}

}  // namespace engine
