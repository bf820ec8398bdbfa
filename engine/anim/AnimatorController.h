#pragma once
// AnimatorController: the state machines an Animator runs, as one asset
// (assets/Animation/<Name>.json, format in docs/animation.md): parameters, clips, and layers
// of states joined by transitions on those parameters.
//
// Loading checks the whole asset: names resolve (states, clips, parameters), conditions suit
// their parameter's type, keys are in time order, every transition can fire. The first fault
// fails the asset with one log line naming the file and the JSON pointer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class AnimatorParameterType {
    Float,
    Bool,
    Trigger,  ///< a bool that the transition using it resets
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;  ///< "default" of a Float
    bool defaultBool = false;   ///< "default" of a Bool or Trigger

    /// "default" takes the parameter's type, so "type" is read first.
    void Reflect(Reflector& r);
};

enum class ConditionMode {
    Greater,  ///< Float parameter > threshold
    Less,     ///< Float parameter < threshold
    True,     ///< Bool is true, or Trigger is set
    False,    ///< Bool is false
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::Greater;
    float threshold = 0.0f;   ///< Greater and Less only
    int parameterIndex = -1;  ///< resolved on load

    void Reflect(Reflector& r) {
        r.Field("parameter", parameter);
        r.Field("mode", mode);
        r.Field("threshold", threshold);
    }
};

struct AnimatorTransition {
    std::string to;                             ///< state of the same layer
    std::vector<AnimatorCondition> conditions;  ///< all must hold
    bool hasExitTime = false;
    /// Normalised time of the source state at which the transition may fire. Below 1 on a
    /// looping state it may fire in every cycle at that point; otherwise once, when reached.
    float exitTime = 1.0f;
    float duration = 0.0f;  ///< crossfade seconds; 0 switches at once
    float offset = 0.0f;    ///< normalised time at which the destination starts
    /// Any-state transitions only: may restart the state that is already playing.
    bool canTransitionToSelf = false;
    int toIndex = -1;  ///< resolved on load

    void Reflect(Reflector& r) {
        r.Field("to", to);
        r.Field("conditions", conditions);
        r.Field("hasExitTime", hasExitTime);
        r.Field("exitTime", exitTime);
        r.Field("duration", duration);
        r.Field("offset", offset);
        r.Field("canTransitionToSelf", canTransitionToSelf);
    }
};

struct AnimatorState {
    std::string name;
    std::string clip;  ///< name of a clip of the controller; "" plays nothing for 1 s cycles
    float speed = 1.0f;
    std::string speedParameter;                   ///< optional Float parameter multiplying `speed`
    std::vector<AnimatorTransition> transitions;  ///< tried in order; the first that holds fires
    int clipIndex = -1;                           ///< resolved on load
    int speedParameterIndex = -1;                 ///< resolved on load

    void Reflect(Reflector& r) {
        r.Field("name", name);
        r.Field("clip", clip);
        r.Field("speed", speed);
        r.Field("speedParameter", speedParameter);
        r.Field("transitions", transitions);
    }
};

struct AnimatorLayer {
    std::string name;
    std::string defaultState;  ///< "" is the first state
    std::vector<AnimatorState> states;
    /// Tried before the current state's own transitions, from whatever state is playing.
    std::vector<AnimatorTransition> anyStateTransitions;
    int defaultIndex = 0;  ///< resolved on load

    void Reflect(Reflector& r) {
        r.Field("name", name);
        r.Field("defaultState", defaultState);
        r.Field("states", states);
        r.Field("anyStateTransitions", anyStateTransitions);
    }
    /// Index of the state named `name`, or -1.
    int FindState(std::string_view name) const;
};

class AnimatorController {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayer> layers;

    void Reflect(Reflector& r) {
        r.Field("parameters", parameters);
        r.Field("clips", clips);
        r.Field("layers", layers);
    }

    /// Reads and checks a controller; nullptr after ctx.Error on the first fault.
    static std::shared_ptr<AnimatorController> FromJson(const Json& json, LoadContext& ctx);

    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    /// Seconds of one cycle of `state`: its clip's length, or 1 s for a state without keys
    /// (so that normalised time and exit times still advance).
    float StateLength(const AnimatorState& state) const;

private:
    bool Resolve(LoadContext& ctx);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorParameterType, "Float", "Bool", "Trigger");
ENGINE_ENUM_NAMES(engine::ConditionMode, "Greater", "Less", "True", "False");
