#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

/// Which clock an animator follows.
enum class AnimatorUpdateMode {
    /// Game time: stops while the time scale is 0.
    Normal,
    /// Real time: goes on while the game is paused (UI).
    UnscaledTime,
};

/// Plays an `AnimatorController` on the parts below its object. Each frame update it advances by
/// `Time::DeltaTime()` × `Speed()`: the playing states move on, clip events whose time was passed
/// are sent to the `AnimationEventReceiver`s of this object, then transitions are checked (at most
/// one fires per frame; a cross-fade runs to its end before the next is checked), then the blended
/// pose is written to the parts (`UpdateMode` picks game or real time). In a blend, the events of
/// the heaviest child are sent. A disabled animator keeps its state
/// and writes nothing. Works without any drawing.
class Animator : public Component {
public:
    /// Resolves a float property of a part to its setter, or to an empty function when the part or
    /// property is unknown (the channel is then skipped).
    using PropertyResolver =
        std::function<std::function<void(float)>(const std::string& part, const std::string& property)>;

    /// Installs `value` (nullptr: plays nothing). Parameters go to the new controller's defaults and
    /// its default state starts from its beginning with no fade and no pending events; safe to call
    /// from a clip event of the old controller.
    void SetController(std::shared_ptr<AnimatorController> value);
    const std::shared_ptr<AnimatorController>& Controller() const { return controller; }

    /// Jumps to the state named `state` at `normalizedTime` passes, with no fade; or fades to it over
    /// `duration` seconds. An unknown name is logged and ignored.
    void Play(const std::string& state, float normalizedTime = 0.0f);
    void CrossFade(const std::string& state, float duration, float normalizedTime = 0.0f);

    /// Parameter access by name; an unknown name or a name of another kind is logged once per name
    /// and ignored (getters answer 0 / false).
    void SetFloat(const std::string& parameter, float value);
    float GetFloat(const std::string& parameter) const;
    void SetInteger(const std::string& parameter, int value);
    int GetInteger(const std::string& parameter) const;
    void SetBool(const std::string& parameter, bool value);
    bool GetBool(const std::string& parameter) const;
    /// Sets a trigger: it stays set until a transition that names it fires (which clears it) or
    /// `ResetTrigger`.
    void SetTrigger(const std::string& parameter);
    void ResetTrigger(const std::string& parameter);
    /// True while the trigger is set.
    bool IsTriggerSet(const std::string& parameter) const;

    /// Playback rate (clamped to at least 0); 0 freezes the pose, fades and events.
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value < 0.0f ? 0.0f : value; }

    /// The clock of the frame update (game time by default).
    AnimatorUpdateMode UpdateMode() const { return updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode = mode; }

    /// Hooks up float-property channels (UI clips); rebinds on the next frame.
    void SetPropertyResolver(PropertyResolver resolver);
    /// Finds the parts again on the next frame (after the hierarchy below changed) and takes their
    /// current local values as the rest pose that fills in where the clips' weights fall short.
    void Rebind() { bindingVersion = 0; }

    /// Advances by `deltaTime` seconds of game time (scaled by `Speed()`) and writes the pose; the
    /// frame update calls it with `Time::DeltaTime()`.
    void Advance(float deltaTime);

    /// The playing state (the destination while a cross-fade runs), or -1 without a controller.
    int CurrentState() const;
    /// Name of `CurrentState()`, or empty.
    const std::string& CurrentStateName() const;
    /// Passes played by the current state (1.5 = halfway through its second pass).
    float CurrentNormalizedTime() const;
    /// True while a cross-fade runs.
    bool InTransition() const { return fading; }
    /// Weights of the current state's children as of the last frame (one entry per child).
    const std::vector<float>& CurrentBlendWeights() const;

    /// Weights of `state`'s children for the given parameter values (`x`, `y`; `y` unused in 1D).
    static void BlendWeights(const AnimatorState& state, float x, float y, std::vector<float>& out);

protected:
    void Update() override;

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;
        float normalizedTime = 0.0f;
        float previousTime = 0.0f;
        float weight = 1.0f;
        float fadeStartWeight = 1.0f;
        bool fresh = true;
        std::vector<float> weights;
    };
    struct Bound {
        Ref<GameObject> object;
        ClipProperty property = ClipProperty::LocalPosition;
        std::function<void(float)> setter;
        Vector3 rest{0, 0, 0};
        Quaternion restRotation{1, 0, 0, 0};
        Vector3 vector{0, 0, 0};
        Vector4 rotation{0, 0, 0, 0};
        float weight = 0.0f;
    };
    struct PendingEvent {
        std::string function;
    };

    void ResetState();
    void BindParts();
    int ParameterSlot(const std::string& parameter, AnimatorParameterType type) const;
    float ParameterAsFloat(const std::string& parameter) const;
    void UpdateWeights(Playing& playing) const;
    float MotionLength(const Playing& playing) const;
    void CollectEvents(const Playing& playing);
    void DispatchEvents();
    bool CheckTransitions();
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void StartTransition(const AnimatorTransition& transition);
    void ApplyPose();

    std::shared_ptr<AnimatorController> controller;
    std::vector<Value> values;
    std::vector<Playing> playing;
    std::vector<Bound> bound;
    std::vector<PendingEvent> pendingEvents;
    PropertyResolver propertyResolver;
    unsigned bindingVersion = 0;
    unsigned controllerGeneration = 0;
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool fading = false;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    mutable std::unordered_set<std::string> reported;
};

}
