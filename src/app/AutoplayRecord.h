#pragma once

#include "common/StageComplexityType.h"
#include "common/StageType.h"

#include <string>
#include <vector>

namespace app {

/// One stage as the bot played it in one attempt of a level.
struct AutoplayStage {
    /// The stage object's name (its template's name).
    std::string name;
    StageType type = StageType::Field;
    StageComplexityType complexity = StageComplexityType::None;
    /// Kicks made on it, across continues.
    int kicks = 0;
    /// Losses on it (each followed by a continue or a restart).
    int losses = 0;
    /// True once it was scored.
    bool passed = false;
    /// Whether the exact aim found a scoring swipe the first time the bot aimed on it; false also
    /// when the bot never aimed there.
    bool exactScores = false;
    bool exactChecked = false;
};

/// One attempt of a level: from its creation to its completion or to the restart after a loss.
struct AutoplayLevel {
    /// The level number shown to the player.
    int levelNumber = 0;
    bool bonus = false;
    std::vector<AutoplayStage> stages;
    bool won = false;
    bool restarted = false;
    /// Given up by the skip video (after a restart) and counted as passed.
    bool skipped = false;
    /// True once the next level was built: the attempt's payouts are in the wallets below.
    bool closed = false;
    int continues = 0;
    /// The wallets once the attempt was over.
    int coinsAfter = 0;
    int keysAfter = 0;
};

/// Everything an autoplay run saw, in order, with the totals its summary shows.
struct AutoplayRecord {
    std::string skill;
    std::vector<AutoplayLevel> levels;
    int wins = 0;
    int losses = 0;
    int continues = 0;
    int restarts = 0;
    int skips = 0;
    int kicks = 0;
    int stagesPassed = 0;
    int coins = 0;
    int keys = 0;

    /// Levels over: won, given up by a restart, or skipped.
    int LevelsDone() const { return wins + restarts + skips; }
    /// Kicks per stage passed (0 before the first).
    double KicksPerStage() const { return stagesPassed > 0 ? double(kicks) / stagesPassed : 0.0; }
};

}
