#pragma once

class Taptics;

/// Connects the pitch's events to the haptics: coins picked up, goals, kicks, ball contacts, trail
/// changes and lost levels. Haptics sit below the ball and the levels in the folder graph, so the level side
/// makes the connections. The connections end when `taptics` is destroyed.
class LevelTaptics {
public:
    /// Subscribes `taptics` to `Coin::OnCoinCollected`, `Stage::OnStageCompleted`, `Ball::OnShot`,
    /// `BallPhysics::OnBallCollided`, `Ball::OnTrailChanged` and `Level::OnLevelLosed`; call once, right
    /// after creating it.
    static void Connect(Taptics& taptics);
};
