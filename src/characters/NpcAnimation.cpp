/*
 * Keeps a figure moving through a self-renewing loop: Start finds the animator, hooks the clip-end
 * event and starts the first clip, and each event then draws the next one.
 */
#include "characters/NpcAnimation.h"

#include "characters/AnimatorCalls.h"
#include "characters/HumanoidClips.h"
#include "characters/HumanoidControllers.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

void NpcAnimation::Start() {
    if (!animator) {
        animator = GetGameObject().GetComponentInChildren<engine::Animator>(true);
    }
    engine::Animator* a = animator.Get();
    if (!a) {
        return;
    }
    if (!a->Controller()) {
        a->SetController(HumanoidControllers::Npc());
    }
    // The relay may outlive this component (it stays on the animator's object).
    AnimatorCalls::OnClipEvent(*a, HumanoidClips::ANIMATION_ENDED, [self = engine::Ref<NpcAnimation>(this)] {
        if (NpcAnimation* npc = self.Get()) {
            npc->OnAnimationEnded();
        }
    });
    // Nothing has played yet to report an end, so the first draw is made by hand.
    OnAnimationEnded();
}

void NpcAnimation::OnAnimationEnded() {
    if (engine::Animator* a = animator.Get()) {
        // The number is set before the trigger, so the transition it fires sees the new draw.
        a->SetFloat(CHANCE, engine::Random::Value());
        a->SetTrigger(ANIMATION);
    }
}

void NpcAnimation::ReadFields(NpcAnimation& animation, engine::FieldReader& reader) {
    reader.Read("animator", animation.animator);
}
