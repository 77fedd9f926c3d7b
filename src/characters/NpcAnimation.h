#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class FieldReader;
}

/// Picks random animations for a decorative figure: at its first frame, and whenever the playing
/// clip reports its end ("OnAnimationEnded"), "Chance" = a uniform random number in [0, 1] and trigger
/// "Animation". Its animator is the one given, else the first below its object; one without a
/// controller gets the figures' built-in one.
class NpcAnimation : public engine::Component {
public:
    /// The float that selects the next clip, and the trigger that plays it.
    static constexpr const char* CHANCE = "Chance";
    static constexpr const char* ANIMATION = "Animation";

    /// The animator steered, or nullptr.
    engine::Animator* GetAnimator() const { return animator.Get(); }

    /// Plays the next random animation; the clips call it at their end.
    void OnAnimationEnded();

    /// Template fields: "animator" (a reference to an `Animator` of the template, may be unset).
    static void ReadFields(NpcAnimation& animation, engine::FieldReader& reader);

    engine::Ref<engine::Animator> animator;

protected:
    // At the first frame rather than on creation: a skin model builds its animated body when it
    // wakes, possibly after this component.
    void Start() override;
};
