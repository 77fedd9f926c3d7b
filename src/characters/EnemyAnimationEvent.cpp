#include "characters/EnemyAnimationEvent.h"

#include "engine/anim/HumanoidClips.h"

void EnemyAnimationEvent::OnDanceEnded() {
    OnIdleDanceEnded.Raise();
}

void EnemyAnimationEvent::OnAnimationEvent(const std::string& function) {
    if (function == engine::HumanoidClips::DANCE_ENDED) {
        OnDanceEnded();
    }
}
