#pragma once
// Animator: runs an AnimatorController's state machines on its object and the objects below
// it. Parameters (float, bool, trigger) drive transitions; Play jumps to a state.
//
// Timing: the AnimatorSystem advances every enabled animator once per frame after all
// Updates (scaled time, or real time with updateMode UnscaledTime), so parameters set and
// states played in an Update show in the same frame. Each step: advance the playing state(s),
// take the first transition that holds, then write the sampled values.
//
// Writing: a state writes only what its clip has tracks for; whatever no playing state
// animates keeps its value, so tweens and code may move other parts freely. During a
// crossfade a value keyed by both states is mixed by the crossfade's progress; a value keyed
// by one of them follows that one. Later layers override earlier ones where both key a value.
// A value equal to the one this animator wrote last is not written again, so a held pose
// leaves the property to others (a tween, a flash) until the animation changes it.
//
// OnEnable restarts the animator: parameters take their defaults, every layer enters its
// default state at time 0, and track targets are looked up again (log lines name a path or
// colour that cannot be bound; that track is skipped).
//
// A controller asset that fails to load has been reported by the asset store; the animator
// then does nothing and stays silent, whatever is called on it.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatedColor.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class AnimatorUpdateMode {
    Normal,        ///< scaled time: stands still at time scale 0
    UnscaledTime,  ///< real time
};

class Animator : public Behaviour {
    ENGINE_COMPONENT(Animator)
public:
    void Reflect(Reflector& r) override;

    // --- Controller ---
    /// The loaded controller, or nullptr (none set, or it failed to load).
    const AnimatorController* controller() const;
    /// Replaces the controller (a resource path such as "Animation/Guard") and restarts.
    void SetController(const std::string& resourcePath);
    float speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }  ///< multiplies every state's speed
    AnimatorUpdateMode updateMode() const { return m_updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_updateMode = mode; }

    // --- Parameters (an unknown name or a wrong type gives one log line per name) ---
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition that tests it fires.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // --- States ---
    /// Jumps to `state` at once, without a transition, from `normalizedTime` (0 is its start),
    /// also when it is playing already; a crossfade in progress on that layer is dropped.
    /// `layer` -1 takes the first layer that has the state; "Layer.State" names the layer.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    /// Name of the state playing on `layer` (the source while crossfading); "" if none.
    const std::string& GetCurrentStateName(int layer) const;
    /// Time in the current state in cycles: 0 at its start, 1 after one clip length; keeps
    /// growing past 1 (a clamped clip holds its last pose meanwhile).
    float GetNormalizedTime(int layer) const;
    bool IsInTransition(int layer) const;
    /// Destination of the crossfade on `layer`, "" when not crossfading.
    const std::string& GetNextStateName(int layer) const;
    int layerCount() const { return static_cast<int>(m_layers.size()); }

    /// One step of `deltaTime` seconds: advance, transit, write. Called by the AnimatorSystem.
    void Advance(float deltaTime);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerRun {
        int current = -1;
        float time = 0.0f;  ///< seconds in the current state, scaled by its speed
        int next = -1;      ///< crossfade destination, or -1
        float nextTime = 0.0f;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        bool fresh = true;  ///< the current state was entered at `time` and has not advanced
    };
    /// One property of one object that some track writes.
    struct Binding {
        TrackProperty property = TrackProperty::Position;
        Ref<GameObject> target;
        ColorWriter writeColor;
        bool valid = false;
        bool written = false;  ///< `last` holds what this animator wrote last
        Vec4 last{0.0f};
    };
    /// A value sampled for a binding in one step.
    struct Sample {
        int binding = -1;
        Vec4 value{0.0f};
    };

    void Restart();
    void Bind();
    int BindingFor(const AnimationClip& clip, const AnimationTrack& track);
    bool HasController(const char* call) const;
    int FindParameterLogged(std::string_view name, AnimatorParameterType type,
                            const char* call) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    const AnimatorTransition* FindTransition(const AnimatorLayer& layer, const LayerRun& run,
                                             float before, float after) const;
    float StateSpeed(const AnimatorState& state) const;
    void SampleState(const AnimatorState& state, float time, std::vector<Sample>& out) const;
    void StagePose(const AnimatorLayer& layer, const LayerRun& run);
    void Stage(int binding, const Vec4& value);
    void Write(int binding, const Vec4& value);
    const AnimatorLayer* Layer(int layer, const char* call) const;

    AssetRef<AnimatorController> m_controllerRef;
    float m_speed = 1.0f;
    AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::Normal;

    const AnimatorController* m_controller = nullptr;
    std::vector<float> m_floats;  ///< by parameter index
    std::vector<bool> m_bools;    ///< by parameter index (bools and triggers)
    std::vector<LayerRun> m_layers;
    std::vector<Binding> m_bindings;
    std::vector<std::string> m_keys;                     ///< per binding: path, property, colour
    std::vector<std::vector<int>> m_trackBindings;       ///< [clip][track] -> binding, -1 skipped
    std::vector<Sample> m_from, m_to;                    ///< reused every step
    std::vector<int> m_slot;                             ///< binding -> index in m_to, or -1
    std::vector<char> m_staged;                          ///< binding has a value this step
    std::vector<Vec4> m_stagedValue;                     ///< binding -> value this step
    std::vector<int> m_stagedList;                       ///< bindings staged this step
    mutable std::unordered_set<std::string> m_reported;  ///< names already logged
    mutable bool m_missingReported = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorUpdateMode, "Normal", "UnscaledTime");
