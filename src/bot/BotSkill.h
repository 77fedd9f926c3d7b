#pragma once

#include <optional>
#include <string_view>

/// How well the bot plays: `Exact` performs the planned swipe to the pixel at once; the others swipe
/// like people of that skill, with aim noise on the swipe's direction and length, a reaction time
/// before the finger goes down and an unhurried drag.
enum class BotSkill { Exact = 0, Good = 1, Average = 2, Poor = 3 };

/// The numbers behind one skill. Angles in degrees, lengths as fractions of the swipe, times in
/// frames of the headless 1/60 s step.
struct BotSkillProfile {
    /// Standard deviation of the swipe direction's error.
    float angleSigma = 0.0f;
    /// Standard deviation of the swipe length's relative error.
    float lengthSigma = 0.0f;
    /// Frames between the moment a kick is allowed and the finger going down (inclusive range).
    int reactionFramesMin = 0;
    int reactionFramesMax = 0;
    /// Frames the finger rests after going down, before it moves.
    int holdFrames = 0;
    /// Frames of finger movement from the drag's start to its end (inclusive range, at least 1).
    int dragFramesMin = 1;
    int dragFramesMax = 1;

    /// The profile of `skill`.
    static const BotSkillProfile& Of(BotSkill skill);
};

/// "exact", "good", "average" or "poor" (the command line's spelling); nothing for anything else.
std::optional<BotSkill> ParseBotSkill(std::string_view text);
/// The command line's spelling of `skill`.
std::string_view BotSkillName(BotSkill skill);
