/*
 * Builds an animation state machine as plain tables of parameters, states and transitions that
 * refer to each other by index or name, and resolves the channels of its clips to shared binding
 * slots. The builder calls check names and indices against what exists at that moment, so
 * parameters come before the states and transitions that name them, and states before the
 * transitions that lead to them. Most mistakes are only logged and the entry is kept. Accepted
 * edits raise `version`, and the lookups of bindings compare it with `preparedVersion` to decide
 * whether their cached tables must be rebuilt.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

namespace engine {

AnimatorController::AnimatorController(std::string controllerName) : name(std::move(controllerName)) {}

// The first declaration of a name wins: a repeat leaves its type, default and index untouched and
// does not raise `version`.
void AnimatorController::AddParameter(AnimatorParameter parameter) {
    if (parameterIndex.count(parameter.name) != 0) {
        Log::Error("Animator controller '{}': parameter '{}' is declared twice", name, parameter.name);
        return;
    }
    // The size before the push is the index the parameter is about to get. The name must be copied
    // into the map before the next line moves the parameter away.
    parameterIndex.emplace(parameter.name, static_cast<int>(parameters.size()));
    parameters.push_back(std::move(parameter));
    ++version;
}

// The braces fill the fields in declaration order. Only the default matching the type carries the
// argument; the other two stay at zero and false.
void AnimatorController::AddFloat(const std::string& parameter, float defaultValue) {
    AddParameter({parameter, AnimatorParameterType::Float, defaultValue, 0, false});
}

void AnimatorController::AddInt(const std::string& parameter, int defaultValue) {
    AddParameter({parameter, AnimatorParameterType::Int, 0.0f, defaultValue, false});
}

void AnimatorController::AddBool(const std::string& parameter, bool defaultValue) {
    AddParameter({parameter, AnimatorParameterType::Bool, 0.0f, 0, defaultValue});
}

void AnimatorController::AddTrigger(const std::string& parameter) {
    AddParameter({parameter, AnimatorParameterType::Trigger, 0.0f, 0, false});
}

// Shared last step of the state builders. Its checks log but still add the state, so the caller
// always gets a usable index. With a repeated name, the later state can be reached by index only,
// since `FindState` stops at the first match.
int AnimatorController::AddStateEntry(AnimatorState state) {
    if (FindState(state.name) >= 0) {
        Log::Error("Animator controller '{}': state name '{}' is used twice", name, state.name);
    }
    for (const auto& child : state.children) {
        if (!child.clip) {
            Log::Error("Animator controller '{}': state '{}' has a blend child without a clip", name,
                       state.name);
        }
    }
    states.push_back(std::move(state));
    ++version;
    return static_cast<int>(states.size()) - 1;
}

int AnimatorController::AddState(const std::string& stateName, std::shared_ptr<const AnimationClip> clip) {
    AnimatorState state;
    state.name = stateName;
    state.type = BlendType::Clip;
    // A null clip leaves the child list empty instead of adding a child without a clip, so an
    // intentionally empty state does not trigger the error in `AddStateEntry`.
    if (clip) {
        state.children.push_back(BlendChild{std::move(clip)});
    }
    return AddStateEntry(std::move(state));
}

int AnimatorController::AddBlend1D(const std::string& stateName, const std::string& parameter,
                                   std::vector<BlendChild> children) {
    // An unknown parameter does not stop the state from being added; the name is stored as given.
    if (FindParameter(parameter) < 0) {
        Log::Error("Animator controller '{}': blend state '{}' names unknown parameter '{}'", name, stateName,
                   parameter);
    }
    AnimatorState state;
    state.name = stateName;
    state.type = BlendType::Blend1D;
    state.parameterX = parameter;
    state.children = std::move(children);
    return AddStateEntry(std::move(state));
}

int AnimatorController::AddBlend2D(const std::string& stateName, BlendType type,
                                   const std::string& parameterX, const std::string& parameterY,
                                   std::vector<BlendChild> children) {
    for (const auto* p : {&parameterX, &parameterY}) {
        if (FindParameter(*p) < 0) {
            Log::Error("Animator controller '{}': blend state '{}' names unknown parameter '{}'", name,
                       stateName, *p);
        }
    }
    // `Clip` and `Blend1D` are not valid here. They are replaced after logging, so the stored
    // state always has a type that uses both parameters and the child positions.
    if (type != BlendType::SimpleDirectional2D && type != BlendType::FreeformCartesian2D) {
        Log::Error("Animator controller '{}': blend state '{}' needs a 2D blend type", name, stateName);
        type = BlendType::FreeformCartesian2D;
    }
    AnimatorState state;
    state.name = stateName;
    state.type = type;
    state.parameterX = parameterX;
    state.parameterY = parameterY;
    state.children = std::move(children);
    return AddStateEntry(std::move(state));
}

// Reports problems without changing or rejecting the transition. It sees only the destination and
// conditions passed to the builder, because the caller sets exit time, offset and the rest on the
// returned reference afterwards.
void AnimatorController::CheckTransition(const AnimatorTransition& transition,
                                         const std::string& from) const {
    if (transition.destination < 0 || transition.destination >= static_cast<int>(states.size())) {
        Log::Error("Animator controller '{}': transition from {} goes to missing state {}", name, from,
                   transition.destination);
    }
    for (const auto& condition : transition.conditions) {
        const int index = FindParameter(condition.parameter);
        if (index < 0) {
            Log::Error("Animator controller '{}': transition from {} names unknown parameter '{}'", name,
                       from, condition.parameter);
            // Without a valid index there is no type to look up, and -1 cast to an unsigned index
            // would read far outside the vector.
            continue;
        }
        const auto type = parameters[static_cast<std::size_t>(index)].type;
        const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        const bool flagMode = condition.mode == ConditionMode::If || condition.mode == ConditionMode::IfNot;
        // Bools and triggers go with `If`/`IfNot`, numbers with the other modes. A trigger tested
        // with `Greater` gives true against false and is logged; a float with `Less` gives false
        // on both sides and passes.
        if (flag != flagMode) {
            Log::Error("Animator controller '{}': transition from {} tests parameter '{}' with a mode of "
                       "another kind",
                       name, from, condition.parameter);
        }
    }
}

AnimatorTransition& AnimatorController::AddTransition(int from, int to,
                                                      std::vector<AnimatorCondition> conditions,
                                                      float duration) {
    AnimatorTransition transition;
    transition.destination = to;
    transition.conditions = std::move(conditions);
    transition.duration = duration;
    ++version;
    if (from < 0 || from >= static_cast<int>(states.size())) {
        Log::Error("Animator controller '{}': transition from missing state {} is refused", name, from);
        // The caller may still fill in the returned transition; it belongs to no state.
        static AnimatorTransition refused;
        // One static object serves every refused call, so assigning the whole transition also
        // wipes settings a caller made on an earlier refused one.
        refused = std::move(transition);
        return refused;
    }
    auto& list = states[static_cast<std::size_t>(from)].transitions;
    list.push_back(std::move(transition));
    // Checks the stored element, since the local transition has been moved from by now.
    CheckTransition(list.back(), "'" + states[static_cast<std::size_t>(from)].name + "'");
    return list.back();
}

// There is no source index to validate, so the transition is always stored, even when its
// destination is logged as missing.
AnimatorTransition&
AnimatorController::AddAnyStateTransition(int to, std::vector<AnimatorCondition> conditions, float duration) {
    AnimatorTransition transition;
    transition.destination = to;
    transition.conditions = std::move(conditions);
    transition.duration = duration;
    CheckTransition(transition, "any state");
    anyState.push_back(std::move(transition));
    ++version;
    return anyState.back();
}

// The state must already have been added; a bad index leaves the previous default in place.
void AnimatorController::SetDefaultState(int state) {
    if (state < 0 || state >= static_cast<int>(states.size())) {
        Log::Error("Animator controller '{}': default state {} does not exist", name, state);
        return;
    }
    defaultState = state;
    ++version;
}

// Linear search with exact comparison.
int AnimatorController::FindState(const std::string& stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindParameter(const std::string& parameter) const {
    auto it = parameterIndex.find(parameter);
    return it == parameterIndex.end() ? -1 : it->second;
}

// Rebuilds the binding tables when `version` has moved on. `preparedVersion` starts at 0 and
// `version` at 1, so the first call always builds. If one clip writes targets A and B and the next
// writes B and C, `bindings` becomes A, B, C and the clips get the index lists {0, 1} and {1, 2}.
// It writes mutable members from const methods without a lock, so calls on a shared controller
// must not overlap.
void AnimatorController::Prepare() const {
    if (preparedVersion == version) {
        return;
    }
    bindings.clear();
    channelBindings.assign(states.size(), {});
    for (std::size_t s = 0; s < states.size(); ++s) {
        const auto& children = states[s].children;
        channelBindings[s].assign(children.size(), {});
        for (std::size_t c = 0; c < children.size(); ++c) {
            if (!children[c].clip) {
                // The child keeps its empty list, so the positions of later children still match
                // those in the state.
                continue;
            }
            for (const auto& channel : children[c].clip->Channels()) {
                int found = -1;
                for (std::size_t b = 0; b < bindings.size(); ++b) {
                    const auto& binding = bindings[b];
                    // All three fields must agree; channels differing only in `name` get separate
                    // slots.
                    if (binding.part == channel.part && binding.property == channel.property &&
                        binding.name == channel.name) {
                        found = static_cast<int>(b);
                        break;
                    }
                }
                if (found < 0) {
                    found = static_cast<int>(bindings.size());
                    bindings.push_back({channel.part, channel.property, channel.name});
                }
                channelBindings[s][c].push_back(found);
            }
        }
    }
    preparedVersion = version;
}

// The reference points into the cache, whose contents are replaced by the first lookup after an
// edit, so fetch it again after changing the controller.
const std::vector<AnimatorBinding>& AnimatorController::Bindings() const {
    Prepare();
    return bindings;
}

// Entry k of the result belongs to channel k of the child's clip. Neither index is range-checked,
// so both must come from `States()`.
const std::vector<int>& AnimatorController::ChannelBindings(int state, int child) const {
    Prepare();
    return channelBindings[static_cast<std::size_t>(state)][static_cast<std::size_t>(child)];
}

}
