#pragma once

class Ball;

namespace Ui {

/// What the screens read of the level cycle: the stage being played, the level number and the
/// progress through the level. The level manager's side registers itself as `Current` while it
/// exists; without one every answer is 0 or false. Main thread only.
class ILevelProgress {
public:
    virtual ~ILevelProgress() = default;

    /// Index of the stage being played, from 0.
    virtual int CurrentStageNumber() const = 0;
    /// Regular levels completed (the player sees it plus 1).
    virtual int LastCompletedLevel() const = 0;
    /// Share of the current level's stages passed, in whole percent.
    virtual int CalcProgressPercent() const = 0;
    /// True while the current level is a bonus level.
    virtual bool IsCurrentLevelBonus() const = 0;
    /// The current level's ball, or nullptr.
    virtual Ball* CurrentBall() const = 0;

    /// The registered source, or nullptr.
    static ILevelProgress* Current() { return current; }
    /// Registers `source` (nullptr to clear).
    static void SetCurrent(ILevelProgress* source) { current = source; }

private:
    static inline ILevelProgress* current = nullptr;
};

}
