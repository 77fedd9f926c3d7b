#pragma once

#include "bot/BotSkill.h"
#include "bot/SwipeSolver.h"
#include "engine/core/MathUtil.h"

#include <vector>

/// One pointer event of a scripted finger.
struct PointerStep {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    /// Screen pixels, origin bottom-left, y up.
    engine::Vector2 position{0.0f};
};

/// A swipe as a finger performs it, frame by frame: a reaction pause, the press a little behind the
/// drag's begin point (so the event system's drag starts exactly there once the finger has moved past
/// its threshold), a short rest, a drag at the skill's pace that ends on the swipe's end point, and
/// the release there. Frame `i` holds the events sent in the i-th frame (often none).
struct SwipeGesture {
    /// The frame counts of a gesture, drawn before its swipe is known so that a planner can time the
    /// kick: the release comes `ReleaseFrame()` frames after the gesture starts.
    struct Timing {
        int reactionFrames = 0;
        int holdFrames = 0;
        int dragFrames = 1;
        /// The index of the frame that lifts the finger.
        int ReleaseFrame() const { return reactionFrames + holdFrames + dragFrames + 2; }
        /// Frame counts drawn from the engine's random generator within `skill`'s ranges.
        static Timing Draw(BotSkill skill);
    };

    std::vector<std::vector<PointerStep>> frames;

    /// Builds the gesture for `swipe` at `skill`'s pace; `dragThreshold` is the event system's, in
    /// pixels. Frame counts are drawn from the engine's random generator within the skill's ranges.
    static SwipeGesture Build(const Swipe& swipe, BotSkill skill, float dragThreshold);
    /// Builds the gesture for `swipe` with the frame counts of `timing`.
    static SwipeGesture Build(const Swipe& swipe, const Timing& timing, float dragThreshold);
};
