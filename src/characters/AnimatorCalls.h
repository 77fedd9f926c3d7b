#pragma once

#include <functional>
#include <string>

namespace engine {
class Animator;
class Component;
class RandomStream;
}

/// Steps the characters' animation components share.
class AnimatorCalls {
public:
    /// Trigger "Dance" for a dance chosen by "DanceChance".
    static constexpr const char* DANCE = "Dance";
    /// Trigger "Idle".
    static constexpr const char* IDLE = "Idle";
    /// Float "DanceChance", uniform in [0, 1], set before each "Dance".
    static constexpr const char* DANCE_CHANCE = "DanceChance";

    /// The idle-and-dance sequence: trigger "Idle" and playback speed 1 now, then, after `delay`
    /// seconds of game time (a delayed call identified by `owner`, so it dies with it), "DanceChance" =
    /// a uniform number in [0, 1] drawn from `random` (which must outlive the call) and trigger
    /// "Dance" on whatever animator `owner` then steers through `animator` (nothing when it answers
    /// nullptr).
    static void IdleThenDance(engine::Component& owner, engine::Animator& now, float delay,
                              engine::RandomStream& random, std::function<engine::Animator*()> animator);
    /// Switches `animator` on or off (nothing without one).
    static void Switch(engine::Animator* animator, bool on);
    /// Runs `handler` for the clip event `function` of `animator`'s clips, through an event relay on
    /// the animator's object (added when it has none).
    static void OnClipEvent(engine::Animator& animator, const std::string& function,
                            std::function<void()> handler);
};
