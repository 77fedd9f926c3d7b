/*
 * Puts one of two built-in controllers on an animator and switches that animator on or off.
 * SetAnimator supplies the target; while the reference is empty, the other calls return without
 * effect. The stored choice is looked up at each Play, so changing it alters nothing on the
 * animator until Play runs again.
 */
#include "characters/AnimatorSwitch.h"

#include "characters/HumanoidControllers.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldReader.h"

#include <array>

namespace {

constexpr std::array<engine::EnumName<AnimatorSwitchController>, 2> CONTROLLER_NAMES{{
    {"Defender", AnimatorSwitchController::Defender},
    {"Goalkeeper", AnimatorSwitchController::Goalkeeper},
}};

}

void AnimatorSwitch::DisableAnimation() {
    if (engine::Animator* a = animator.Get()) {
        a->SetEnabled(false);
    }
}

void AnimatorSwitch::EnableAnimation() {
    if (engine::Animator* a = animator.Get()) {
        a->SetEnabled(true);
    }
}

void AnimatorSwitch::Play() {
    engine::Animator* a = animator.Get();
    if (!a) {
        return;
    }
    a->SetController(controller == AnimatorSwitchController::Goalkeeper ? HumanoidControllers::Goalkeeper()
                                                                        : HumanoidControllers::Defender());
    // Play also ends an earlier DisableAnimation, so no separate EnableAnimation call is needed.
    a->SetEnabled(true);
}

void AnimatorSwitch::SetAnimator(engine::Animator* value) {
    animator = value;
}

void AnimatorSwitch::ReadFields(AnimatorSwitch& animation, engine::FieldReader& reader) {
    reader.ReadEnum("controller", animation.controller,
                    std::span<const engine::EnumName<AnimatorSwitchController>>(CONTROLLER_NAMES));
}
