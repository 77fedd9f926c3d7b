/*
 * Binds each gameplay event to its counterpart in the haptics service.
 */
#include "levels/LevelTaptics.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "levels/Coin.h"
#include "levels/Level.h"
#include "levels/Stage.h"
#include "services/Taptics.h"

void LevelTaptics::Connect(Taptics& taptics) {
    taptics.ConnectCoin(Coin::OnCoinCollected);
    // `Stage` raises this once per stage, so further goals in a completed stage are not reported.
    taptics.ConnectGoal(Stage::OnStageCompleted);
    taptics.ConnectShot(Ball::OnShot);
    taptics.ConnectCollision(BallPhysics::OnBallCollided);
    taptics.ConnectTrailChanged(Ball::OnTrailChanged);
    taptics.ConnectLevelLost(Level::OnLevelLosed);
}
