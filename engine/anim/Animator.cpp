/*
 * Runs a controller's state machines and writes the resulting poses to the animator's object and
 * those below it. OnEnable and SetController call Restart, which resets parameters and layers and
 * has Bind turn the clip tracks into binding indices. Advance then moves the clock of each active
 * layer, takes at most one transition per layer, samples the clips into staged values and writes
 * each staged binding once. The setters and Play only change state that the next Advance reads.
 * Indices from the controller address m_floats, m_bools, m_layers and m_trackBindings directly, so
 * these must be rebuilt whenever the controller changes.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// The name getters return references, so their empty answer has to outlive the call.
const std::string kNoName;

// What snapshots show of each layer and parameter.
struct LayerStatus {
    std::string layer, state, nextState;
    float normalizedTime = 0.0f;
    bool inTransition = false;
    void Reflect(Reflector& r) {
        r.Field("layer", layer);
        r.Field("state", state);
        r.Field("normalizedTime", normalizedTime);
        r.Field("inTransition", inTransition);
        r.Field("nextState", nextState);
    }
};

struct ParameterStatus {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float number = 0.0f;
    bool flag = false;
    void Reflect(Reflector& r) {
        r.Field("name", name);
        r.Field("type", type);
        if (type == AnimatorParameterType::Float)
            r.Field("value", number);
        else
            r.Field("value", flag);
    }
};

const char* ParameterTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "Float";
        case AnimatorParameterType::Bool:
            return "Bool";
        case AnimatorParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

// Whether normalised time moving from `before` to `after` reaches exit time `exit`. On a
// looping state an exit time below 1 recurs in every cycle. `fresh`: the state has just been
// entered at `before`, which then counts as reached.
bool Reaches(float exit, float before, float after, bool loops, bool fresh) {
    if (after < before) return false;
    if (loops && exit < 1.0f) {
        // k is the number of whole cycles before the next recurrence. With exit 0.75, going from
        // 1.5 to 1.8 gives floor(0.75) + 1 = 1, and 1.75 is reached. From exactly 1.75 the floor
        // form gives 2, so the same moment does not fire twice, while a fresh state uses ceil and
        // gets 1. The maximum keeps negative times from counting earlier cycles.
        const float k =
            std::max(0.0f, fresh ? std::ceil(before - exit) : std::floor(before - exit) + 1.0f);
        return exit + k <= after;
    }
    // Here the exit time is reached once: with exit 1, a step from 0.9 to 1.05 reaches it and the
    // next one, starting at 1.05, does not.
    return (fresh ? before <= exit : before < exit) && exit <= after;
}

}  // namespace

// --- Set-up ---

void Animator::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("controller", m_controllerRef);
    r.Field("speed", m_speed);
    r.Field("updateMode", m_updateMode);
    // Runtime state for snapshots: never read.
    std::vector<LayerStatus> layers;
    std::vector<ParameterStatus> parameters;
    if (r.writing() && m_controller) {
        for (int l = 0; l < layerCount(); ++l) {
            LayerStatus s;
            s.layer = m_controller->layers[static_cast<size_t>(l)].name;
            s.state = GetCurrentStateName(l);
            s.normalizedTime = GetNormalizedTime(l);
            s.inTransition = IsInTransition(l);
            s.nextState = GetNextStateName(l);
            layers.push_back(std::move(s));
        }
        for (size_t i = 0; i < m_controller->parameters.size(); ++i) {
            ParameterStatus p;
            p.name = m_controller->parameters[i].name;
            p.type = m_controller->parameters[i].type;
            p.number = m_floats[i];
            p.flag = m_bools[i];
            parameters.push_back(std::move(p));
        }
    }
    r.Field("layers", layers, FieldUse::Runtime);
    r.Field("parameters", parameters, FieldUse::Runtime);
}

const AnimatorController* Animator::controller() const {
    return m_controller;
}

void Animator::SetController(const std::string& resourcePath) {
    m_controllerRef = AssetRef<AnimatorController>(resourcePath);
    m_controller = m_controllerRef.get();
    // Cleared so that a missing controller is reported anew after this call.
    m_missingReported = false;
    Restart();
}

void Animator::Awake() {
    m_controller = m_controllerRef.get();
}

void Animator::OnEnable() {
    // Enabling starts over: parameters return to their defaults and layers to their default
    // states. The controller is asked for again only while none is held.
    if (!m_controller) m_controller = m_controllerRef.get();
    Restart();
    Runtime::Current().Get<AnimatorSystem>().Add(*this);
}

void Animator::OnDisable() {
    Runtime::Current().Get<AnimatorSystem>().Remove(*this);
}

void Animator::Restart() {
    m_layers.clear();
    m_floats.clear();
    m_bools.clear();
    if (!m_controller) {
        m_bindings.clear();
        m_trackBindings.clear();
        return;
    }
    // Both lists get an entry for every parameter whatever its type, so one parameter index fits
    // either.
    for (const AnimatorParameter& p : m_controller->parameters) {
        m_floats.push_back(p.defaultFloat);
        m_bools.push_back(p.defaultBool);
    }
    for (const AnimatorLayer& layer : m_controller->layers) {
        LayerRun run;
        // A negative default leaves the layer idle in Advance until Play picks a state.
        run.current = layer.defaultIndex;
        m_layers.push_back(run);
    }
    Bind();
}

// --- Binding tracks to objects ---

void Animator::Bind() {
    // Tracks of different clips that drive the same property of the same object share a binding,
    // which lets crossfades and layers match values by index. Paths are resolved here, so objects
    // added or renamed afterwards are found only at the next Restart.
    m_bindings.clear();
    m_keys.clear();
    m_trackBindings.assign(m_controller->clips.size(), {});
    for (size_t c = 0; c < m_controller->clips.size(); ++c) {
        const AnimationClip& clip = m_controller->clips[c];
        for (const AnimationTrack& track : clip.tracks)
            m_trackBindings[c].push_back(BindingFor(clip, track));
    }
    // Resting values between steps: no slot taken, nothing staged. StagePose and Advance restore
    // them after use.
    m_slot.assign(m_bindings.size(), -1);
    m_staged.assign(m_bindings.size(), 0);
    m_stagedValue.assign(m_bindings.size(), Vec4(0.0f));
    m_stagedList.clear();
    // Sized for the largest clip now, so that the first play of a state allocates nothing.
    size_t tracks = 0;
    for (const AnimationClip& clip : m_controller->clips)
        tracks = std::max(tracks, clip.tracks.size());
    m_from.reserve(tracks);
    m_to.reserve(tracks);
    m_stagedList.reserve(m_bindings.size());
}

int Animator::BindingFor(const AnimationClip& clip, const AnimationTrack& track) {
    // The key joins the path, the property's number and, for colours, the colour property's name,
    // with newlines between: rotation of "Body/Head" becomes Body/Head, newline, 1. Two colour
    // properties of one object thus stay separate bindings.
    std::string key = track.path;
    key += '\n';
    key += std::to_string(static_cast<int>(track.property));
    if (track.property == TrackProperty::Color) key += '\n' + track.material;
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key) return m_bindings[i].valid ? static_cast<int>(i) : -1;

    Binding b;
    b.property = track.property;
    GameObject* target = &gameObject();
    if (!track.path.empty()) {
        Transform* t = transform().Find(track.path);
        target = t ? &t->gameObject() : nullptr;
    }
    if (!target) {
        // m_reported holds the messages already given; the second member of insert's result is
        // true only for a new one, so each is logged once. The prefix keeps the kinds of message
        // apart.
        if (m_reported.insert("path\n" + key).second)
            Log::Line("Animator on '", gameObject().path(), "': clip '", clip.name,
                      "': no object at path '", track.path, "'; its tracks there are skipped");
    } else if (track.property == TrackProperty::Color) {
        b.writeColor = BindColor(*target, track.material);
        if (!b.writeColor && m_reported.insert("color\n" + key).second)
            Log::Line("Animator on '", gameObject().path(), "': clip '", clip.name, "': '",
                      target->path(), "' has no MeshRenderer for colour '", track.material,
                      "'; the track is skipped");
        b.valid = static_cast<bool>(b.writeColor);
    } else {
        b.valid = true;
    }
    b.target = target;
    // Stored even when invalid, so later tracks with this key get -1 without another search.
    // m_keys and m_bindings grow together and share indices.
    m_keys.push_back(std::move(key));
    m_bindings.push_back(std::move(b));
    return m_bindings.back().valid ? static_cast<int>(m_bindings.size() - 1) : -1;
}

// --- Parameters ---

bool Animator::HasController(const char* call) const {
    if (m_controller) return true;
    // A controller that failed to load was reported by the asset store already.
    if (m_controllerRef.empty() && !m_missingReported) {
        m_missingReported = true;
        Log::Line("Animator on '", gameObject().path(), "': ", call,
                  ": no controller is set; the animator does nothing");
    }
    return false;
}

int Animator::FindParameterLogged(std::string_view name, AnimatorParameterType type,
                                  const char* call) const {
    if (!HasController(call)) return -1;
    const int index = m_controller->FindParameter(name);
    if (index < 0) {
        if (m_reported.insert("param\n" + std::string(name)).second)
            Log::Line("Animator on '", gameObject().path(), "': ", call, "('", name,
                      "'): the controller has no such parameter; calls with it are ignored");
        return -1;
    }
    const AnimatorParameterType actual = m_controller->parameters[static_cast<size_t>(index)].type;
    // A trigger may be used as a bool, so SetBool and GetBool work on it; SetTrigger on a bool is
    // refused.
    const bool fits = actual == type || (type == AnimatorParameterType::Bool &&
                                         actual == AnimatorParameterType::Trigger);
    if (!fits) {
        if (m_reported.insert("type\n" + std::string(name) + ParameterTypeName(type)).second)
            Log::Line("Animator on '", gameObject().path(), "': ", call, "('", name,
                      "'): the parameter is a ", ParameterTypeName(actual),
                      "; the call is ignored");
        return -1;
    }
    return index;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = FindParameterLogged(name, AnimatorParameterType::Float, "SetFloat");
    if (i < 0) return;
    // An infinite or NaN value could reach a state's clock through StateSpeed and stay there,
    // since each step adds to the clock's old value.
    if (!std::isfinite(value)) {
        if (m_reported.insert("finite\n" + std::string(name)).second)
            Log::Line("Animator on '", gameObject().path(), "': SetFloat('", name, "', ", value,
                      "): not a finite number; the parameter keeps ",
                      m_floats[static_cast<size_t>(i)]);
        return;
    }
    m_floats[static_cast<size_t>(i)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = FindParameterLogged(name, AnimatorParameterType::Float, "GetFloat");
    return i < 0 ? 0.0f : m_floats[static_cast<size_t>(i)];
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = FindParameterLogged(name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) m_bools[static_cast<size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = FindParameterLogged(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && m_bools[static_cast<size_t>(i)];
}

// The trigger stays up until a transition with a condition on it is taken or a caller lowers it.
// One set during a crossfade waits, since Advance looks for no transition on that layer until the
// fade ends.
void Animator::SetTrigger(std::string_view name) {
    const int i = FindParameterLogged(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0) m_bools[static_cast<size_t>(i)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = FindParameterLogged(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) m_bools[static_cast<size_t>(i)] = false;
}

// --- States ---

const AnimatorLayer* Animator::Layer(int layer, const char* call) const {
    // Without a controller the null is silent; a bad index is logged at each call.
    if (!m_controller) return nullptr;
    if (layer < 0 || layer >= layerCount()) {
        Log::Line("Animator on '", gameObject().path(), "': ", call, "(layer ", layer,
                  "): the controller has ", layerCount(), " layer(s)");
        return nullptr;
    }
    return &m_controller->layers[static_cast<size_t>(layer)];
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!HasController("Play")) return;
    if (!std::isfinite(normalizedTime)) normalizedTime = 0.0f;
    std::string_view name = state;
    // "Layer.State": the part before the first dot names a layer, if a layer has that name.
    if (const size_t dot = state.find('.'); dot != std::string_view::npos) {
        const int named = m_controller->FindLayer(state.substr(0, dot));
        // With a layer named Base, "Base.Run" plays Run there. If no layer matches, or the caller
        // gave a different layer number, the whole text is kept as the state name, dot included.
        if (named >= 0 && (layer < 0 || layer == named)) {
            layer = named;
            name = state.substr(dot + 1);
        }
    }
    if (layer < 0) {
        for (int l = 0; l < layerCount() && layer < 0; ++l)
            if (m_controller->layers[static_cast<size_t>(l)].FindState(name) >= 0) layer = l;
        if (layer < 0) {
            Log::Line("Animator on '", gameObject().path(), "': Play('", state,
                      "'): no layer has that state");
            return;
        }
    }
    const AnimatorLayer* def = Layer(layer, "Play");
    if (!def) return;
    const int index = def->FindState(name);
    if (index < 0) {
        Log::Line("Animator on '", gameObject().path(), "': Play('", state, "', layer ", layer,
                  "): layer '", def->name, "' has no such state");
        return;
    }
    LayerRun& run = m_layers[static_cast<size_t>(layer)];
    run.current = index;
    // The start is given as a fraction of the state's length: 0.5 of a 2-second state is 1 second.
    // Setting next to -1 drops a running crossfade, and fresh lets an exit time equal to the start
    // count as reached.
    run.time = normalizedTime * m_controller->StateLength(def->states[static_cast<size_t>(index)]);
    run.next = -1;
    run.fresh = true;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
    const AnimatorLayer* def = Layer(layer, "GetCurrentStateName");
    if (!def) return kNoName;
    const LayerRun& run = m_layers[static_cast<size_t>(layer)];
    return run.current < 0 ? kNoName : def->states[static_cast<size_t>(run.current)].name;
}

const std::string& Animator::GetNextStateName(int layer) const {
    const AnimatorLayer* def = Layer(layer, "GetNextStateName");
    if (!def) return kNoName;
    const LayerRun& run = m_layers[static_cast<size_t>(layer)];
    return run.next < 0 ? kNoName : def->states[static_cast<size_t>(run.next)].name;
}

float Animator::GetNormalizedTime(int layer) const {
    const AnimatorLayer* def = Layer(layer, "GetNormalizedTime");
    if (!def) return 0.0f;
    const LayerRun& run = m_layers[static_cast<size_t>(layer)];
    if (run.current < 0) return 0.0f;
    // Not wrapped: 3 seconds into a looping 2-second state gives 1.5. During a crossfade this is
    // still the outgoing state.
    return run.time / m_controller->StateLength(def->states[static_cast<size_t>(run.current)]);
}

bool Animator::IsInTransition(int layer) const {
    return Layer(layer, "IsInTransition") && m_layers[static_cast<size_t>(layer)].next >= 0;
}

// --- The step ---

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold, and an empty list passes. A value equal to the threshold satisfies
    // neither Greater nor Less.
    for (const AnimatorCondition& c : t.conditions) {
        const size_t i = static_cast<size_t>(c.parameterIndex);
        switch (c.mode) {
            case ConditionMode::Greater:
                if (!(m_floats[i] > c.threshold)) return false;
                break;
            case ConditionMode::Less:
                if (!(m_floats[i] < c.threshold)) return false;
                break;
            case ConditionMode::True:
                if (!m_bools[i]) return false;
                break;
            case ConditionMode::False:
                if (m_bools[i]) return false;
                break;
        }
    }
    return true;
}

// Lowers only the triggers named by the transition taken. Layers advance in order, so a trigger
// used up by layer 0 is no longer seen by layer 1 in the same step.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        const size_t i = static_cast<size_t>(c.parameterIndex);
        if (m_controller->parameters[i].type == AnimatorParameterType::Trigger) m_bools[i] = false;
    }
}

// The first match in list order wins, with any-state transitions ahead of the state's own. The
// before and after arguments are the normalised times around this step. With canTransitionToSelf
// false, an any-state transition does not restart the state it leads to while its conditions still
// hold.
const AnimatorTransition* Animator::FindTransition(const AnimatorLayer& layer, const LayerRun& run,
                                                   float before, float after) const {
    const AnimatorState& state = layer.states[static_cast<size_t>(run.current)];
    const bool loops =
        state.clipIndex >= 0 && m_controller->clips[static_cast<size_t>(state.clipIndex)].loop;
    auto fires = [&](const AnimatorTransition& t) {
        if (t.hasExitTime && !Reaches(t.exitTime, before, after, loops, run.fresh)) return false;
        return ConditionsHold(t);
    };
    for (const AnimatorTransition& t : layer.anyStateTransitions)
        if ((t.canTransitionToSelf || t.toIndex != run.current) && fires(t)) return &t;
    for (const AnimatorTransition& t : state.transitions)
        if (fires(t)) return &t;
    return nullptr;
}

float Animator::StateSpeed(const AnimatorState& state) const {
    // The factors multiply: state 2, animator 0.5 and parameter 1.5 give 1.5. Zero freezes the
    // clock and a negative product runs it backwards.
    float s = state.speed * m_speed;
    if (state.speedParameterIndex >= 0)
        s *= m_floats[static_cast<size_t>(state.speedParameterIndex)];
    return s;
}

void Animator::SampleState(const AnimatorState& state, float time, std::vector<Sample>& out) const {
    // A state without a clip yields no samples, so it leaves its objects as they are.
    if (state.clipIndex < 0) return;
    const size_t c = static_cast<size_t>(state.clipIndex);
    const AnimationClip& clip = m_controller->clips[c];
    const float clipTime = clip.ClipTime(time);
    for (size_t t = 0; t < clip.tracks.size(); ++t)
        if (const int b = m_trackBindings[c][t]; b >= 0)
            out.push_back({b, clip.tracks[t].Sample(clipTime)});
}

void Animator::Write(int binding, const Vec4& value) {
    Binding& b = m_bindings[static_cast<size_t>(binding)];
    // Unchanged values are not written again: a held pose costs nothing and leaves the
    // property to others (a tween, a flash) until the animation changes it.
    if (b.written && b.last == value) return;
    b.written = true;
    b.last = value;
    // Colour bindings leave here, so the Color case in the switch below is never reached.
    if (b.property == TrackProperty::Color) {
        b.writeColor(Color{value.x, value.y, value.z, value.w});
        return;
    }
    GameObject* target = b.target.get();
    if (!target) return;
    const Vec3 v(value);
    switch (b.property) {
        case TrackProperty::Position:
            target->transform().SetLocalPosition(v);
            break;
        case TrackProperty::Rotation:
            target->transform().SetLocalEulerAngles(v);
            break;
        case TrackProperty::Scale:
            target->transform().SetLocalScale(v);
            break;
        case TrackProperty::Color:
            break;
    }
}

void Animator::Advance(float deltaTime) {
    if (!m_controller) return;
    for (size_t l = 0; l < m_layers.size(); ++l) {
        const AnimatorLayer& layer = m_controller->layers[l];
        LayerRun& run = m_layers[l];
        if (run.current < 0) continue;
        const AnimatorState& current = layer.states[static_cast<size_t>(run.current)];

        // In a crossfade both clocks run at their own speeds, while the fade itself counts plain
        // deltaTime. No transition is looked for in these steps, so another transition cannot
        // interrupt a fade, though Play can.
        if (run.next >= 0) {
            const AnimatorState& next = layer.states[static_cast<size_t>(run.next)];
            run.time += deltaTime * StateSpeed(current);
            run.nextTime += deltaTime * StateSpeed(next);
            run.fadeElapsed += deltaTime;
            if (run.fadeElapsed >= run.fadeDuration) {
                run.current = run.next;
                run.time = run.nextTime;
                run.next = -1;
            }
        } else {
            const float length = m_controller->StateLength(current);
            // Exit times are tested against the interval this step covers: a 2-second state moving
            // from 0.9 to 1.1 seconds goes from 0.45 to 0.55 and reaches an exit time of 0.5.
            const float before = run.time / length;
            run.time += deltaTime * StateSpeed(current);
            bool entered = false;
            if (const AnimatorTransition* t =
                    FindTransition(layer, run, before, run.time / length)) {
                ConsumeTriggers(*t);
                // The offset is a fraction of the target's length: 0.25 of a 4-second state starts
                // 1 second in.
                const float start = t->offset * m_controller->StateLength(
                                                    layer.states[static_cast<size_t>(t->toIndex)]);
                if (t->duration > 0.0f) {
                    // The fade begins at weight 0, so in this step properties keyed by both states
                    // still show the old one.
                    run.next = t->toIndex;
                    run.nextTime = start;
                    run.fadeElapsed = 0.0f;
                    run.fadeDuration = t->duration;
                } else {
                    run.current = t->toIndex;
                    run.time = start;
                    entered = true;  // its first cycle starts now
                }
            }
            // Cleared by the next step unless that one cuts to a state too, so the moment of entry
            // counts as reached just once.
            run.fresh = entered;
        }

        StagePose(layer, run);
    }
    // Layers stage in order, so a later one overrides; each value is then written once.
    for (int b : m_stagedList) {
        m_staged[static_cast<size_t>(b)] = 0;
        Write(b, m_stagedValue[static_cast<size_t>(b)]);
    }
    m_stagedList.clear();
}

void Animator::StagePose(const AnimatorLayer& layer, const LayerRun& run) {
    m_from.clear();
    SampleState(layer.states[static_cast<size_t>(run.current)], run.time, m_from);
    if (run.next < 0) {
        for (const Sample& s : m_from) Stage(s.binding, s.value);
        return;
    }
    m_to.clear();
    SampleState(layer.states[static_cast<size_t>(run.next)], run.nextTime, m_to);
    // The division is by more than 0, as Advance sets next only for a transition with a positive
    // duration.
    const float w = std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
    // A clip keys each binding at most once (checked on load), so a slot per binding pairs
    // the two states' values.
    for (size_t i = 0; i < m_to.size(); ++i)
        m_slot[static_cast<size_t>(m_to[i].binding)] = static_cast<int>(i);
    for (const Sample& s : m_from) {
        int& slot = m_slot[static_cast<size_t>(s.binding)];
        // Keyed only by the outgoing state: the value is not weighted and applies in full until
        // the fade ends.
        if (slot < 0) {
            Stage(s.binding, s.value);
            continue;
        }
        Sample& to = m_to[static_cast<size_t>(slot)];
        // Rotations are mixed as quaternions along the shorter arc: halfway between 350 and 10
        // degrees about one axis is 0, where mixing the angles would give 180.
        if (m_bindings[static_cast<size_t>(s.binding)].property == TrackProperty::Rotation) {
            const Quat q =
                glm::slerp(QuatFromEuler(Vec3(s.value)), QuatFromEuler(Vec3(to.value)), w);
            Stage(s.binding, Vec4(EulerFromQuat(q), 0.0f));
        } else {
            Stage(s.binding, s.value + (to.value - s.value) * w);
        }
        to.binding = -1;  // mixed: done
    }
    // What remains is keyed only by the incoming state and applies in full from the fade's first
    // step.
    for (const Sample& s : m_to) {
        if (s.binding < 0) continue;
        Stage(s.binding, s.value);
    }
    // m_slot must be all -1 again before the next call, or a stale index would pair unrelated
    // samples. Mixed entries of m_to have lost their binding, so their slots are reset through
    // m_from.
    for (const Sample& s : m_from) m_slot[static_cast<size_t>(s.binding)] = -1;
    for (const Sample& s : m_to)
        if (s.binding >= 0) m_slot[static_cast<size_t>(s.binding)] = -1;
}

void Animator::Stage(int binding, const Vec4& value) {
    const size_t b = static_cast<size_t>(binding);
    // A binding is listed once, however many layers stage it, and the latest value stays. If
    // layers 0 and 2 key the same property, layer 2's value is written.
    if (!m_staged[b]) {
        m_staged[b] = 1;
        m_stagedList.push_back(binding);
    }
    m_stagedValue[b] = value;
}

}  // namespace engine
