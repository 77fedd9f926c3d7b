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
    std::vector<std::vector<PointerStep>> frames;

    /// Builds the gesture for `swipe` at `skill`'s pace; `dragThreshold` is the event system's, in
    /// pixels. Frame counts are drawn from the engine's random generator within the skill's ranges.
    static SwipeGesture Build(const Swipe& swipe, BotSkill skill, float dragThreshold);
};
