/*
 * Picks the dance's end out of the clip events by name and signals subscribers.
 */
#include "characters/EnemyAnimationEvent.h"

#include "characters/HumanoidClips.h"

void EnemyAnimationEvent::OnDanceEnded() {
    OnIdleDanceEnded.Raise();
}

void EnemyAnimationEvent::OnAnimationEvent(const std::string& function) {
    if (function == HumanoidClips::DANCE_ENDED) {
        OnDanceEnded();
    }
}
