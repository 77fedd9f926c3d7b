#include "bot/BotSkill.h"

#include <array>

namespace {

// Noise and pace picked so that a good player scores most well-placed shots and a poor one misses
// the post-hugging ones; a human swipe on a phone takes about a sixth to a third of a second.
constexpr std::array<BotSkillProfile, 4> PROFILES = {{
    {0.0f, 0.0f, 0, 0, 0, 1, 1},
    {1.5f, 0.04f, 10, 25, 2, 8, 14},
    {4.0f, 0.10f, 15, 40, 3, 10, 18},
    {9.0f, 0.22f, 20, 60, 4, 12, 22},
}};

constexpr std::array<std::string_view, 4> NAMES = {"exact", "good", "average", "poor"};

}

const BotSkillProfile& BotSkillProfile::Of(BotSkill skill) {
    return PROFILES[static_cast<std::size_t>(skill)];
}

std::optional<BotSkill> ParseBotSkill(std::string_view text) {
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (NAMES[i] == text) {
            return static_cast<BotSkill>(i);
        }
    }
    return std::nullopt;
}

std::string_view BotSkillName(BotSkill skill) {
    return NAMES[static_cast<std::size_t>(skill)];
}
