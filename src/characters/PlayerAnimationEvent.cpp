/*
 * Translates clip event names into the two events that subscribers hear, so listeners need not
 * know the clip's strings.
 */
#include "characters/PlayerAnimationEvent.h"

#include "characters/HumanoidClips.h"

void PlayerAnimationEvent::OnHit() {
    OnBallHit.Raise();
}

void PlayerAnimationEvent::OnRunEnded() {
    OnHitRunEnded.Raise();
}

void PlayerAnimationEvent::OnAnimationEvent(const std::string& function) {
    if (function == HumanoidClips::BALL_HIT) {
        OnHit();
    } else if (function == HumanoidClips::RUN_ENDED) {
        OnRunEnded();
    }
}
