/*
 * Stateless helpers that drive an animator by parameter name; whatever must outlast a call is held
 * by the delayed call or by the relay component on the animator's object.
 */
#include "characters/AnimatorCalls.h"

#include "engine/anim/AnimationEventRelay.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomStream.h"
#include "engine/core/Tweens.h"

#include <utility>

void AnimatorCalls::IdleThenDance(engine::Component& owner, engine::Animator& now, float delay,
                                  engine::RandomStream& random, std::function<engine::Animator*()> animator) {
    now.SetTrigger(IDLE);
    now.SetSpeed(1.0f);
    // Captures the getter rather than `now`, so the animator is looked up when the delay ends and
    // a swap in between is respected.
    engine::Tweens::DelayedCall(delay, [&random, animator = std::move(animator)] {
        if (engine::Animator* later = animator()) {
            // The chance goes in before the trigger, so the dance is chosen with the fresh number.
            later->SetFloat(DANCE_CHANCE, random.Value());
            later->SetTrigger(DANCE);
        }
    }).SetId(owner);
}

void AnimatorCalls::Switch(engine::Animator* animator, bool on) {
    if (animator) {
        animator->SetEnabled(on);
    }
}

void AnimatorCalls::OnClipEvent(engine::Animator& animator, const std::string& function,
                                std::function<void()> handler) {
    engine::GameObject& object = animator.GetGameObject();
    // Looked up first so that repeated registrations on one object share a single relay.
    engine::AnimationEventRelay* relay = object.GetComponent<engine::AnimationEventRelay>();
    if (!relay) {
        relay = &object.AddComponent<engine::AnimationEventRelay>();
    }
    relay->SetHandler(function, std::move(handler));
}
