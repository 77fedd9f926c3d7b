#pragma once

#include "engine/anim/AnimatorController.h"

#include <memory>

/// The state machines of the game's characters on the humanoid clips, with the parameter and
/// trigger names their animation components steer. Each call builds a fresh controller.
class HumanoidControllers {
public:
    /// Defenders: "Walk" is a simple-directional blend by "Right" (x) and "Forward" (y) of the idle
    /// at the centre and the four walks; "Idle" (trigger) goes to the idle from anywhere, "Dance"
    /// (trigger) from the idle to the dance chosen by "DanceChance" (float: below 1/3, below 2/3,
    /// else the third), "Move" (trigger) back to the walk blend. Dances call "OnDanceEnded" at
    /// their end and then hold their last pose until the next trigger.
    static std::shared_ptr<engine::AnimatorController> Defender();
    /// Goalkeepers: "Shuffle" is a 1D blend by "Speed" (float) of the shuffle to his left at -1,
    /// the crouched ready stance at 0 and the shuffle to his right at +1 (with the keeper facing -z,
    /// towards the kicker, a move towards world -x, which makes "Speed" positive, is to his right).
    static std::shared_ptr<engine::AnimatorController> Goalkeeper();
    /// The kicker: "IdleHit" (trigger) goes to the ready stance from anywhere, "Hit" (trigger) from
    /// the stance to the run-up and kick (calls "OnHit" when the foot meets the ball and
    /// "OnRunEnded" at the end, then holds the follow-through), "RunBack" (trigger) to the jog back.
    static std::shared_ptr<engine::AnimatorController> Kicker();
    /// A skin dancing in the shop preview: like the defender without the walk ("Idle", "Dance",
    /// "DanceChance").
    static std::shared_ptr<engine::AnimatorController> Dancer();
    /// Decorative figures: "Animation" (trigger) plays the clip chosen by "Chance" (float, quarters:
    /// idle once, then the three dances), each calling "OnAnimationEnded" at its end.
    static std::shared_ptr<engine::AnimatorController> Npc();
    /// Cycles through every humanoid clip by exit times alone (for showing the rig).
    static std::shared_ptr<engine::AnimatorController> Showcase();
};
