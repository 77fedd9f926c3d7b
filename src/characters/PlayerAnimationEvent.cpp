#include "characters/PlayerAnimationEvent.h"

#include "engine/anim/HumanoidClips.h"

void PlayerAnimationEvent::OnHit() {
    OnBallHit.Raise();
}

void PlayerAnimationEvent::OnRunEnded() {
    OnHitRunEnded.Raise();
}

void PlayerAnimationEvent::OnAnimationEvent(const std::string& function) {
    if (function == engine::HumanoidClips::BALL_HIT) {
        OnHit();
    } else if (function == engine::HumanoidClips::RUN_ENDED) {
        OnRunEnded();
    }
}
