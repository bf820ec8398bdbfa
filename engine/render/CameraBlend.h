#pragma once
// How the brain moves from one live virtual camera to the next: a curve and a time.
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

/// Shape of a blend over its time. Cut switches at once; the others map the elapsed fraction
/// t (0..1) to the weight of the incoming camera.
enum class BlendStyle {
    Cut,        ///< no blend
    EaseInOut,  ///< 3t^2 - 2t^3: slow start, slow end
    EaseIn,     ///< 2t^2 - t^3: slow start, arrives at linear speed
    EaseOut,    ///< mirror of EaseIn: leaves at linear speed, slow end
    HardIn,     ///< t^3: very slow start
    HardOut,    ///< 1 - (1 - t)^3: very slow end
    Linear,     ///< t
};

/// Weight of the incoming camera at elapsed fraction `t`, clamped to 0..1; 1 for Cut.
float EvaluateBlend(BlendStyle style, float t);

struct CameraBlendDefinition {
    BlendStyle style = BlendStyle::EaseInOut;
    float time = 2.0f;  ///< seconds; 0 or less acts as a cut

    void Reflect(Reflector& r) {
        r.Field("style", style);
        r.Field("time", time);
    }
    bool isCut() const { return style == BlendStyle::Cut || !(time > 0.0f); }
};

/// A blend for one pair of cameras, by object name; "*" matches any camera.
struct CustomCameraBlend {
    std::string from = "*";
    std::string to = "*";
    CameraBlendDefinition blend;

    void Reflect(Reflector& r) {
        r.Field("from", from);
        r.Field("to", to);
        r.Field("blend", blend);
    }
};

/// The blend for a change from camera `from` to camera `to` (object names; `from` is empty
/// when the brain shows no camera). The first exact pair wins, then a pair with one wildcard
/// (to a named camera before from a named camera), then "*" to "*", then `fallback`.
const CameraBlendDefinition& FindBlend(const std::vector<CustomCameraBlend>& custom,
                                       const std::string& from, const std::string& to,
                                       const CameraBlendDefinition& fallback);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::BlendStyle, "Cut", "EaseInOut", "EaseIn", "EaseOut", "HardIn", "HardOut",
                  "Linear");
