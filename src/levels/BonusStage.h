#pragma once

#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/StaticEvent.h"
#include "levels/Stage.h"

namespace engine {
class FieldReader;
}

/// The single stage of a bonus level: a fixed number of kicks instead of one. Every goal pays
/// `coinsCountForGoal` coins on top of those picked up; after each kick (a goal, the ball stopping or
/// leaving the pitch) the ball goes back to the start until the kicks are used up, and then the stage
/// completes whether or not the last kick scored, reporting itself to analytics once.
class BonusStage : public Stage {
public:
    /// Raised with this stage when the ball must go back to its start for the next kick.
    static inline engine::StaticEvent<BonusStage, Stage&> OnNeedResetLevel;
    /// Raised after each kick taken while a bonus stage exists.
    static inline engine::StaticEvent<BonusStage> OnShot;
    /// Raised at each goal with the ball's position and the coins of that kick (`coinsCountForGoal`
    /// plus the coins picked up since the previous goal).
    static inline engine::StaticEvent<BonusStage, engine::Vector3, int> OnBonusGoal;

    /// Kicks taken so far.
    int CurrentShotsCount() const { return currentShotsCount; }
    /// Coins picked up since the last goal.
    int AddedCoinsFor1Time() const { return addedCoinsFor1Time; }
    /// True once the completion was reported to analytics.
    bool IsEventSend() const { return isEventSend; }

    /// Stores the ball and decides between another kick and completion each time it stops.
    void SetBall(engine::Ref<Ball> ball) override;
    /// Another kick while kicks remain (raises `OnNeedResetLevel` and lets every goal score again),
    /// otherwise completes the stage; the completion and its analytics event happen once.
    void CheckStage();

    /// Reads the stage's fields (see `Stage::ReadFields`) and "shotsCount" (at least 1),
    /// "coinsCountForGoal" (not negative).
    static void ReadFields(BonusStage& stage, engine::FieldReader& reader);

    /// Kicks allowed.
    int shotsCount = 3;
    /// Coins paid for each goal.
    int coinsCountForGoal = 10;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Coin_OnCoinCollected(Coin& coin) override;
    void FootballGoals_OnGoal(const engine::Vector3& position) override;

private:
    int currentShotsCount = 0;
    int addedCoinsFor1Time = 0;
    bool isEventSend = false;
    engine::Connection shotConnection;
    engine::Connection stoppedConnection;
};
