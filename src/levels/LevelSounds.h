#pragma once

#include "services/SoundManager.h"

#include <optional>

namespace engine {
class Collider;
}

/// Connects the pitch's events to the sounds: the swipe that sets how hard the kick is, the kick
/// itself, the ball meeting posts, defenders, obstacles and the net, goals, coins and keys, and a new
/// ball starting a level's count of goals. The sounds sit below the ball and the levels in the folder
/// graph, so the level side makes the connections. They end when `sounds` is destroyed.
class LevelSounds {
public:
    /// Subscribes `sounds` to `BezieControll::OnShot`, `Ball::OnShot`, `Ball::OnTrailChanged`,
    /// `BallPhysics::OnBallCollided`, `Stage::OnStageCompleted`, `Coin::OnCoinCollected` and
    /// `Stage::OnGameKeyCollected`; call once, right after creating it.
    static void Connect(SoundManager& sounds);
    /// The sound of the ball meeting `other`: a goal frame collider ("Barbells") is a post, anything
    /// tagged "character" a defender, any other part of a goal the net, the level's combined ground
    /// and another ball nothing, everything else an obstacle.
    static std::optional<SoundManager::Effect> ContactSound(const engine::Collider& other);
};
