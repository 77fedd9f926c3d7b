#pragma once

#include "engine/anim/AnimationClip.h"

#include <memory>
#include <string>

/// The clips of the humanoid rig (`HumanoidRig`), built once per process and shared. Every clip
/// drives the pelvis position and the rotations of all eleven parts. The one-shot clips start and
/// end near the standing pose so cross-fades between any two read cleanly.
class HumanoidClips {
public:
    /// Event names the clips call on the object's relays.
    static constexpr const char* DANCE_ENDED = "OnDanceEnded";
    static constexpr const char* ANIMATION_ENDED = "OnAnimationEnded";
    static constexpr const char* BALL_HIT = "OnHit";
    static constexpr const char* RUN_ENDED = "OnRunEnded";
    /// Seconds into `RunUpAndKick` at which the kicking foot meets the ball, and its length.
    static constexpr float KICK_HIT_TIME = 0.9f;
    static constexpr float KICK_LENGTH = 1.45f;
    static constexpr int DANCE_COUNT = 3;

    /// Standing and breathing with a slow weight shift (loops, 2.4 s).
    static std::shared_ptr<const engine::AnimationClip> Idle();
    /// Idle played once, ending with `ANIMATION_ENDED` (for figures that pick their next clip).
    static std::shared_ptr<const engine::AnimationClip> IdleOnce();
    /// Walk cycles in four directions for a 2D blend (loop, 1 s, two steps each).
    static std::shared_ptr<const engine::AnimationClip> WalkForward();
    static std::shared_ptr<const engine::AnimationClip> WalkBack();
    static std::shared_ptr<const engine::AnimationClip> WalkLeft();
    static std::shared_ptr<const engine::AnimationClip> WalkRight();
    /// Dance `index` (0..2, wrapped): a disco point, a jump with raised arms, a bent-knee twist;
    /// one-shot, calling `endEvent` at the end (`DANCE_ENDED` unless told otherwise).
    static std::shared_ptr<const engine::AnimationClip> Dance(int index,
                                                              const std::string& endEvent = DANCE_ENDED);
    /// Goalkeeper crouched ready (loop) and shuffling to his own left and right (loops, 0.5 s).
    static std::shared_ptr<const engine::AnimationClip> KeeperReady();
    static std::shared_ptr<const engine::AnimationClip> KeeperShuffleLeft();
    static std::shared_ptr<const engine::AnimationClip> KeeperShuffleRight();
    /// Kicker standing ready behind the ball, bouncing lightly (loop).
    static std::shared_ptr<const engine::AnimationClip> KickerReady();
    /// Run-up in place and a right-foot kick: `BALL_HIT` at `KICK_HIT_TIME`, `RUN_ENDED` at the end
    /// (one-shot, holds the settled follow-through).
    static std::shared_ptr<const engine::AnimationClip> RunUpAndKick();
    /// Jogging backwards to the start place (loop).
    static std::shared_ptr<const engine::AnimationClip> RunBack();
};
