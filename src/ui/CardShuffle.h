#pragma once

#include "engine/anim/AnimatorController.h"

#include <memory>
#include <string>

namespace Ui {

/// The shuffle of nine cards laid out in a 3 × 3 grid (UI): the cards gather in the middle, circle
/// round it, and fly back to their places, then "OnMixAnimationEnded" is called. The clip drives
/// the float properties `PROPERTY_X` and `PROPERTY_Y` (anchored position, pixels, relative to the
/// grid's centre) of the parts "Card0" (top left) to "Card8" (bottom right), row by row; hook them
/// up with `Animator::SetPropertyResolver`.
class CardShuffle {
public:
    static constexpr int CARD_COUNT = 9;
    static constexpr const char* MIX_TRIGGER = "Mix";
    static constexpr const char* MIX_ENDED = "OnMixAnimationEnded";
    static constexpr const char* PROPERTY_X = "AnchoredX";
    static constexpr const char* PROPERTY_Y = "AnchoredY";
    /// Seconds of the shuffle.
    static constexpr float LENGTH = 1.8f;

    /// Part name of card `index` ("Card0".."Card8").
    static std::string CardName(int index);
    /// Resting place of card `index` in a grid of cells `spacingX` × `spacingY` pixels.
    static engine::Vector2 GridPosition(int index, float spacingX, float spacingY);
    /// The shuffle clip for that grid (one-shot).
    static std::shared_ptr<engine::AnimationClip> Clip(float spacingX, float spacingY);
    /// An empty "Idle" state (the cards stay where they are) and "Shuffle", entered on the trigger
    /// "Mix" and left for "Idle" when it ends.
    static std::shared_ptr<engine::AnimatorController> Controller(float spacingX, float spacingY);
};

}
