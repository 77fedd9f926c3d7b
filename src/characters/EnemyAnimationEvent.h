#pragma once

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Event.h"

#include <string>

/// The defenders' relay on the skin model's animated body: a dance clip calls `OnDanceEnded` at its
/// end, which raises `OnIdleDanceEnded`.
class EnemyAnimationEvent : public engine::AnimationEventReceiver {
public:
    /// Raised when a dance clip reports its end.
    engine::Event<> OnIdleDanceEnded;

    /// Raises `OnIdleDanceEnded`.
    void OnDanceEnded();
    /// Turns the clip event "OnDanceEnded" into the call above; other names are ignored.
    void OnAnimationEvent(const std::string& function) override;
};
