#pragma once

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Event.h"

#include <string>

/// The kicker's relay on his skin model: the kick clip calls `OnHit` when the foot meets the ball and
/// `OnRunEnded` at its end; each raises its event.
class PlayerAnimationEvent : public engine::AnimationEventReceiver {
public:
    /// Raised when the kicking foot meets the ball.
    engine::Event<> OnBallHit;
    /// Raised when the kick clip ends.
    engine::Event<> OnHitRunEnded;

    /// Raises `OnBallHit`.
    void OnHit();
    /// Raises `OnHitRunEnded`.
    void OnRunEnded();
    /// Turns the clip events "OnHit" and "OnRunEnded" into the calls above; other names are ignored.
    void OnAnimationEvent(const std::string& function) override;
};
