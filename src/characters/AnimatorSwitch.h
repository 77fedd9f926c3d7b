#pragma once

#include "characters/IAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class FieldReader;
}

/// Which built-in controller an `AnimatorSwitch` plays.
enum class AnimatorSwitchController { Defender = 0, Goalkeeper = 1 };

/// The plainest animation of a defender or goalkeeper: `Play` installs the built-in controller on
/// the animator it was given, and the ragdoll switches that animator off and on through it.
class AnimatorSwitch : public engine::Component, public IAnimation {
public:
    /// The controller `Play` installs (default the defender's).
    AnimatorSwitchController Controller() const { return controller; }
    void SetController(AnimatorSwitchController value) { controller = value; }
    /// The animator steered, or nullptr.
    engine::Animator* GetAnimator() const { return animator.Get(); }

    void DisableAnimation() override;
    void EnableAnimation() override;
    void Play() override;
    void SetAnimator(engine::Animator* value) override;

    /// Template fields: "controller" ("Defender" or "Goalkeeper").
    static void ReadFields(AnimatorSwitch& animation, engine::FieldReader& reader);

private:
    AnimatorSwitchController controller = AnimatorSwitchController::Defender;
    engine::Ref<engine::Animator> animator;
};
