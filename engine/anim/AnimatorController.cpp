/*
 * Turns a controller's JSON into a structure that code can index directly. FromJson fills it
 * through the Reflect methods, then Resolve walks it in a fixed order: parameters, clips, then
 * each layer's states, default state and transitions. Later steps look up names that earlier steps
 * proved unique and store the results as integer indices beside the names. The first failed check
 * reports one JSON pointer and ends the load, so the caller gets a fully resolved controller or
 * null.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {
namespace {

// Extends a JSON pointer by an array name and an index: At("/layers/0", "states", 3) gives
// "/layers/0/states/3". An empty base starts at the document root.
std::string At(const std::string& base, const char* key, size_t index) {
    return base + "/" + key + "/" + std::to_string(index);
}

bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

void AnimatorParameter::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("type", type);
    // Only the default that fits the type is visited. For a Bool or Trigger, defaultFloat keeps
    // its initial 0 and so passes the finite check in Resolve.
    if (type == AnimatorParameterType::Float)
        r.Field("default", defaultFloat);
    else
        r.Field("default", defaultBool);
}

int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// clipIndex refers to this controller's own clips, so `state` must belong to it and have been
// through Resolve.
float AnimatorController::StateLength(const AnimatorState& state) const {
    if (state.clipIndex >= 0) {
        const float length = clips[static_cast<size_t>(state.clipIndex)].length;
        // A clip whose keys all lie at time 0 can still have length 0 after Resolve. It falls
        // through to 1 s, so the result is above zero and can be divided by.
        if (length > 0.0f) return length;
    }
    return 1.0f;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& json,
                                                                 LoadContext& ctx) {
    auto controller = std::make_shared<AnimatorController>();
    if (!reflect_detail::Read(json, *controller, ctx, "")) return nullptr;
    // Reflect does not visit the index members, so they still hold their initial values here. If
    // Resolve fails, the partly resolved object is released on return and the caller never sees
    // it.
    if (!controller->Resolve(ctx)) return nullptr;
    return controller;
}

bool AnimatorController::Resolve(LoadContext& ctx) {
    auto fail = [&](const std::string& pointer, const std::string& expected) {
        ctx.Error(pointer, expected);
        return false;
    };

    // One set serves the parameters, the clips and then each layer's states, cleared in between,
    // so a clip may share a parameter's name.
    std::set<std::string, std::less<>> names;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string p = At("", "parameters", i);
        if (parameters[i].name.empty()) return fail(p + "/name", "a parameter name");
        if (!names.insert(parameters[i].name).second)
            return fail(p + "/name", "a name used once, found '" + parameters[i].name + "' again");
        if (!Finite(parameters[i].defaultFloat)) return fail(p + "/default", "a finite number");
    }

    names.clear();
    for (size_t c = 0; c < clips.size(); ++c) {
        AnimationClip& clip = clips[c];
        const std::string p = At("", "clips", c);
        if (clip.name.empty()) return fail(p + "/name", "a clip name");
        if (!names.insert(clip.name).second)
            return fail(p + "/name", "a name used once, found '" + clip.name + "' again");
        if (!Finite(clip.length) || clip.length < 0.0f)
            return fail(p + "/length", "a length in seconds >= 0");
        float lastKey = 0.0f;
        for (size_t t = 0; t < clip.tracks.size(); ++t) {
            const AnimationTrack& track = clip.tracks[t];
            const std::string tp = At(p, "tracks", t);
            // Looks only at earlier tracks, so each pair is compared once. Color tracks on one
            // path may coexist if their `material` differs; for other properties `material` is
            // ignored.
            for (size_t u = 0; u < t; ++u) {
                const AnimationTrack& other = clip.tracks[u];
                if (other.path == track.path && other.property == track.property &&
                    (track.property != TrackProperty::Color || other.material == track.material))
                    return fail(tp, "one track per path and property in a clip (track " +
                                        std::to_string(u) + " keys the same)");
            }
            if (track.keyCount() == 0) return fail(tp + "/keys", "at least one key");
            if (track.property == TrackProperty::Color && track.material.empty())
                return fail(tp + "/material", "a material colour property name");
            // Starting at 0 makes the first key's check refuse negative times too. Equal times
            // pass: 0, 0.5, 0.5, 1 is accepted, while 0, 0.5, 0.4 fails at key 2.
            float previous = 0.0f;
            for (size_t k = 0; k < track.keyCount(); ++k) {
                const float time = track.keyTime(k);
                if (!Finite(time) || time < previous)
                    return fail(At(tp, "keys", k) + "/time",
                                "a time in seconds >= 0 and >= the previous key's");
                previous = time;
            }
            lastKey = std::max(lastKey, previous);
        }
        // A length of 0 is replaced by the latest key of any track: tracks ending at 0.5 s and
        // 1.25 s give 1.25 s. A length above 0 is kept as it is.
        if (clip.length == 0.0f) clip.length = lastKey;
    }

    if (layers.empty()) return fail("/layers", "at least one layer");
    // Kept apart from `names`, which is cleared for each layer's states, while this set must last
    // across all layers.
    std::set<std::string, std::less<>> layerNames;
    for (size_t l = 0; l < layers.size(); ++l) {
        AnimatorLayer& layer = layers[l];
        const std::string lp = At("", "layers", l);
        if (!layer.name.empty() && !layerNames.insert(layer.name).second)
            return fail(lp + "/name", "a name used once, found '" + layer.name + "' again");
        if (layer.states.empty()) return fail(lp + "/states", "at least one state");
        names.clear();
        // All state names are checked before any transition is resolved, so a transition may lead
        // to a state later in the list.
        for (size_t s = 0; s < layer.states.size(); ++s) {
            const std::string& n = layer.states[s].name;
            if (n.empty()) return fail(At(lp, "states", s) + "/name", "a state name");
            if (!names.insert(n).second)
                return fail(At(lp, "states", s) + "/name",
                            "a name used once in the layer, found '" + n + "' again");
        }
        layer.defaultIndex = layer.defaultState.empty() ? 0 : layer.FindState(layer.defaultState);
        if (layer.defaultIndex < 0)
            return fail(lp + "/defaultState",
                        "a state of the layer, found '" + layer.defaultState + "'");

        // Serves the states' own transitions and the any-state ones. Targets are looked up in the
        // current layer only, so no transition can cross layers.
        auto resolveTransition = [&](AnimatorTransition& tr, const std::string& tp) {
            tr.toIndex = layer.FindState(tr.to);
            if (tr.toIndex < 0)
                return fail(tp + "/to", "a state of the layer, found '" + tr.to + "'");
            if (!tr.hasExitTime && tr.conditions.empty())
                return fail(tp, "a condition or an exit time (else it would fire every frame)");
            if (!Finite(tr.exitTime) || tr.exitTime < 0.0f)
                return fail(tp + "/exitTime", "a normalised time >= 0");
            if (!Finite(tr.duration) || tr.duration < 0.0f)
                return fail(tp + "/duration", "seconds >= 0");
            if (!Finite(tr.offset) || tr.offset < 0.0f)
                return fail(tp + "/offset", "a normalised time >= 0");
            for (size_t c = 0; c < tr.conditions.size(); ++c) {
                AnimatorCondition& cond = tr.conditions[c];
                const std::string cp = At(tp, "conditions", c);
                cond.parameterIndex = FindParameter(cond.parameter);
                if (cond.parameterIndex < 0)
                    return fail(cp + "/parameter", "a parameter, found '" + cond.parameter + "'");
                const auto type = parameters[static_cast<size_t>(cond.parameterIndex)].type;
                const bool numeric =
                    cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less;
                // The mode must be numeric exactly when the parameter is a Float: Greater on a
                // Bool compares true with false and fails, as does True on a Float. False on a
                // Trigger gets past that comparison, so it is refused separately.
                if (numeric != (type == AnimatorParameterType::Float) ||
                    (type == AnimatorParameterType::Trigger && cond.mode == ConditionMode::False))
                    return fail(cp + "/mode",
                                "Greater or Less for a Float, True or False for a Bool, True "
                                "for a Trigger ('" +
                                    cond.parameter + "')");
                if (!Finite(cond.threshold)) return fail(cp + "/threshold", "a finite number");
            }
            return true;
        };

        for (size_t s = 0; s < layer.states.size(); ++s) {
            AnimatorState& state = layer.states[s];
            const std::string sp = At(lp, "states", s);
            if (!state.clip.empty()) {
                // Clip names are unique by now, so at most one matches. Without a match clipIndex
                // keeps its initial -1, which the check below reports; a state that names no clip
                // skips this and keeps -1 validly.
                for (size_t c = 0; c < clips.size(); ++c)
                    if (clips[c].name == state.clip) state.clipIndex = static_cast<int>(c);
                if (state.clipIndex < 0)
                    return fail(sp + "/clip",
                                "a clip of the controller, found '" + state.clip + "'");
            }
            if (!Finite(state.speed)) return fail(sp + "/speed", "a finite number");
            if (!state.speedParameter.empty()) {
                state.speedParameterIndex = FindParameter(state.speedParameter);
                if (state.speedParameterIndex < 0 ||
                    parameters[static_cast<size_t>(state.speedParameterIndex)].type !=
                        AnimatorParameterType::Float)
                    return fail(sp + "/speedParameter",
                                "a Float parameter, found '" + state.speedParameter + "'");
            }
            for (size_t t = 0; t < state.transitions.size(); ++t)
                if (!resolveTransition(state.transitions[t], At(sp, "transitions", t)))
                    return false;
        }
        for (size_t t = 0; t < layer.anyStateTransitions.size(); ++t)
            if (!resolveTransition(layer.anyStateTransitions[t], At(lp, "anyStateTransitions", t)))
                return false;
    }
    return true;
}

}  // namespace engine
