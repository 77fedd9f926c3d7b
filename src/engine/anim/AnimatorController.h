#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/MathUtil.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// Kind of an animator parameter.
enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A parameter declared by a controller, with the value every animator starts from.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

/// Test of one condition: `If`/`IfNot` for bools and triggers (a trigger holds while set),
/// `Greater`/`Less` (strict) for floats and ints, `Equals`/`NotEqual` for ints (floats compare
/// approximately).
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// One condition of a transition.
struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

/// A move from one state (or from any state) to `destination`. It fires when every condition
/// holds and, with `hasExitTime`, once the source state has played `exitTime` passes (for a looping
/// state with `exitTime` below 1: in every pass from that point). A transition needs a condition or
/// an exit time (one with neither never fires). Firing consumes the triggers its conditions name.
struct AnimatorTransition {
    int destination = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    /// Seconds of the cross-fade (0 switches at once).
    float duration = 0.15f;
    /// Normalized time at which the destination starts.
    float offset = 0.0f;
    /// Only for any-state transitions: whether it may restart the state already playing.
    bool canTransitionToSelf = false;
};

/// How a state's motion is made from its children.
enum class BlendType {
    /// One clip (or none: an empty state drives nothing).
    Clip,
    /// Clips on a line by one float parameter, the two nearest thresholds mixed.
    Blend1D,
    /// Clips at 2D positions by two parameters; the two children whose directions enclose the
    /// input's and a centre child at (0, 0) are mixed. Suits walks in 4 or 8 directions.
    SimpleDirectional2D,
    /// Clips at 2D positions by two parameters, mixed by gradient bands (any layout).
    FreeformCartesian2D,
};

/// One clip of a state's motion.
struct BlendChild {
    std::shared_ptr<const AnimationClip> clip;
    /// Position on the 1D line.
    float threshold = 0.0f;
    /// Position in the 2D plane (x by `parameterX`, y by `parameterY`).
    Vector2 position{0, 0};
};

/// A state of the machine: its motion, playback speed and outgoing transitions.
struct AnimatorState {
    std::string name;
    BlendType type = BlendType::Clip;
    std::vector<BlendChild> children;
    std::string parameterX;
    std::string parameterY;
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions;
};

/// Where one clip channel writes: a part and a property. Shared by all clips of a controller.
struct AnimatorBinding {
    std::string part;
    ClipProperty property = ClipProperty::LocalPosition;
    std::string name;
};

/// A state machine asset: parameters, states, transitions and any-state transitions. Built in code
/// and shared (`std::shared_ptr`) by every animator that plays it; do not edit it while animators
/// play it (they read it every frame).
class AnimatorController {
public:
    explicit AnimatorController(std::string controllerName);

    const std::string& Name() const { return name; }

    /// Declares parameters; a second declaration of a name is refused (logged).
    void AddFloat(const std::string& parameter, float defaultValue = 0.0f);
    void AddInt(const std::string& parameter, int defaultValue = 0);
    void AddBool(const std::string& parameter, bool defaultValue = false);
    void AddTrigger(const std::string& parameter);

    /// Adds a state playing `clip` (nullptr: an empty state) and returns its index. The first state
    /// added is the default until `SetDefaultState`.
    int AddState(const std::string& stateName, std::shared_ptr<const AnimationClip> clip);
    /// Adds a 1D blend state steered by `parameter` (children by `threshold`).
    int AddBlend1D(const std::string& stateName, const std::string& parameter,
                   std::vector<BlendChild> children);
    /// Adds a 2D blend state of `type` steered by `parameterX` and `parameterY` (children by `position`).
    int AddBlend2D(const std::string& stateName, BlendType type, const std::string& parameterX,
                   const std::string& parameterY, std::vector<BlendChild> children);
    /// Adds a transition from state `from` and returns it for further settings (the reference is
    /// valid until the next transition is added). Conditions on unknown parameters never hold.
    AnimatorTransition& AddTransition(int from, int to, std::vector<AnimatorCondition> conditions,
                                      float duration = 0.15f);
    /// Adds a transition that can fire from whichever state plays; checked before the state's own.
    AnimatorTransition& AddAnyStateTransition(int to, std::vector<AnimatorCondition> conditions,
                                              float duration = 0.15f);
    void SetDefaultState(int state);

    int DefaultState() const { return defaultState; }
    const std::vector<AnimatorState>& States() const { return states; }
    /// A state for editing (marks the controller changed).
    AnimatorState& State(int index) {
        ++version;
        return states[static_cast<std::size_t>(index)];
    }
    const std::vector<AnimatorTransition>& AnyStateTransitions() const { return anyState; }
    const std::vector<AnimatorParameter>& Parameters() const { return parameters; }
    /// Index of a state or parameter by name, or -1.
    int FindState(const std::string& stateName) const;
    int FindParameter(const std::string& parameter) const;

    /// Every distinct (part, property) the clips of this controller write, and for child `child` of
    /// state `state` the binding index of each channel of its clip. Computed on first use after
    /// a change; the animator binds parts through it.
    const std::vector<AnimatorBinding>& Bindings() const;
    const std::vector<int>& ChannelBindings(int state, int child) const;
    /// Bumped by every edit, so animators notice that they must rebind.
    unsigned Version() const { return version; }

private:
    void AddParameter(AnimatorParameter parameter);
    int AddStateEntry(AnimatorState state);
    void CheckTransition(const AnimatorTransition& transition, const std::string& from) const;
    void Prepare() const;

    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::unordered_map<std::string, int> parameterIndex;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;
    int defaultState = 0;
    unsigned version = 1;

    mutable unsigned preparedVersion = 0;
    mutable std::vector<AnimatorBinding> bindings;
    mutable std::vector<std::vector<std::vector<int>>> channelBindings;
};

}
