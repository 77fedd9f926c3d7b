/*
 * Runs a stage with a limited number of shots. Each shot is counted, and a goal or the ball coming
 * to rest leads to CheckStage, which asks for a reset while shots remain and completes the stage
 * otherwise.
 */
#include "levels/BonusStage.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "characters/FieldChecks.h"
#include "engine/core/FieldReader.h"
#include "levels/Coin.h"
#include "levels/FootballGoal.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "services/CustomParameter.h"

void BonusStage::Awake() {
    Stage::Awake();
    shotConnection = Ball::OnShot.Subscribe([this] {
        ++currentShotsCount;
        OnShot.Raise();
    });
    currentShotsCount = 0;
    addedCoinsFor1Time = 0;
}

void BonusStage::OnDestroy() {
    // Ball::OnShot is shared by all balls and can outlive this stage, and its handler captures
    // this stage, so it must be disconnected here.
    shotConnection.Disconnect();
    stoppedConnection.Disconnect();
    Stage::OnDestroy();
}

void BonusStage::SetBall(engine::Ref<Ball> ball) {
    Stage::SetBall(ball);
    // Drops the previous ball first, so its stopping no longer checks this stage; a null ball
    // leaves nothing connected.
    stoppedConnection.Disconnect();
    if (Ball* given = ball.Get(); given && given->BallPhysics()) {
        stoppedConnection = given->BallPhysics()->OnBallStopped.Subscribe([this] { CheckStage(); });
    }
}

void BonusStage::Coin_OnCoinCollected(Coin& coin) {
    const int count = coin.AddedCoinsCount();
    addedCoinsFor1Time += count;
    CoinsCollected(count);
    RemoveCoin(coin);
}

void BonusStage::FootballGoals_OnGoal(const engine::Vector3& position) {
    // The event reports goal and coins together, while CoinsCollected gets only the goal's share,
    // as the coins were credited on pickup: with 10 for the goal and coins of 3 and 2, the event
    // says 15 and the credits are 3, 2 and 10.
    OnBonusGoal.Raise(position, coinsCountForGoal + addedCoinsFor1Time);
    addedCoinsFor1Time = 0;
    CoinsCollected(coinsCountForGoal);
    CheckStage();
}

void BonusStage::CheckStage() {
    // "Fewer than allowed" rather than "not the allowed number": a kick counted past the last one
    // must end the stage, not send the ball back for ever.
    if (currentShotsCount < shotsCount) {
        OnNeedResetLevel.Raise(*this);
        for (const engine::Ref<FootballGoal>& goal : FootballGoals()) {
            if (FootballGoal* g = goal.Get()) {
                g->ResetGoal();
            }
        }
        return;
    }
    StageCompleted();
    // A goal and the ball stopping after it can both get here, so the flag keeps the event and the
    // level number to one step per stage.
    if (isEventSend) {
        return;
    }
    isEventSend = true;
    Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    // The number is logged before it is raised: a stored 4 is sent as 4 and becomes 5. Without a
    // statistics manager 0 is sent.
    const int number = statistics ? statistics->BonusLevelNumber() : 0;
    Managers::AnalyticsManager::LogEvent(
        Integration::AnalyticsKeys::Message::BONUS_LEVEL_COMPLETED,
        {Integration::CustomParameter(Integration::AnalyticsKeys::KeyNames::BONUS_LEVEL_NUMBER, number)},
        false);
    if (statistics) {
        statistics->SetBonusLevelNumber(number + 1);
    }
}

void BonusStage::ReadFields(BonusStage& stage, engine::FieldReader& reader) {
    Stage::ReadFields(stage, reader);
    FieldChecks::ReadAtLeast(reader, "shotsCount", 1, stage.shotsCount);
    FieldChecks::ReadAtLeast(reader, "coinsCountForGoal", 0, stage.coinsCountForGoal);
}
