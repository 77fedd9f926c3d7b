#include "characters/RandomDanceAnimation.h"

#include "characters/AnimatorCalls.h"
#include "characters/FieldChecks.h"
#include "characters/HumanoidClips.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomStream.h"
#include "engine/core/Tweens.h"

namespace {

// The shop's preview dances from a sequence of its own, so a visit to the shop moves no draw of a
// seeded run's play.
engine::RandomStream danceRandom("shop preview dance");

}

void RandomDanceAnimation::PlayDace() {
    // The skin's animated body sits below the skin's root, where this component is placed.
    animator = GetGameObject().GetComponentInChildren<engine::Animator>(true);
    engine::Animator* a = animator.Get();
    if (!a) {
        return;
    }
    if (runtimeAnimatorController.IsSet()) {
        a->SetController(runtimeAnimatorController.Build());
    }
    // The relay may outlive this component (it stays on the animator's object).
    AnimatorCalls::OnClipEvent(*a, HumanoidClips::DANCE_ENDED,
                               [self = engine::Ref<RandomDanceAnimation>(this)] {
                                   if (RandomDanceAnimation* dancer = self.Get()) {
                                       dancer->OnDanceEnded();
                                   }
                               });
    isDancePlayed = true;
    OnDanceEnded();
}

void RandomDanceAnimation::OnDanceEnded() {
    engine::Animator* a = animator.Get();
    if (!isDancePlayed || !a) {
        return;
    }
    AnimatorCalls::IdleThenDance(*this, *a, timeForDanceAnimation, danceRandom,
                                 [this] { return animator.Get(); });
}

void RandomDanceAnimation::OnDestroy() {
    engine::Tweens::Kill(*this);
}

void RandomDanceAnimation::ReadFields(RandomDanceAnimation& animation, engine::FieldReader& reader) {
    ControllerAsset::Read(reader, "runtimeAnimatorController", animation.runtimeAnimatorController);
    FieldChecks::ReadNonNegative(reader, "timeForDanceAnimation", animation.timeForDanceAnimation);
}
