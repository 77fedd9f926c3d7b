#pragma once

#include "services/SoundManager.h"

#include <optional>

namespace engine {
class Collider;
}

/// Connects the pitch's and the level cycle's events to the sounds: the swipe that sets how hard the
/// kick is, the kick itself, the ball meeting posts, defenders, obstacles and the net, goals (by
/// stage, and each goal of a bonus level), coins, keys, a lost level, and the music: the menu tune
/// for a new level, the crowd once its play begins. The sounds sit below the ball and the levels in
/// the folder graph, so the level side makes the connections. They end when `sounds` is destroyed.
class LevelSounds {
public:
    /// Subscribes `sounds` to `BezieControll::OnShot`, `Ball::OnShot`, `BallPhysics::OnBallCollided`,
    /// `Level::OnStageCompleted`, `BonusStage::OnBonusGoal`, `Coin::OnCoinCollected`,
    /// `Stage::OnGameKeyCollected`, `Level::OnLevelLosed`, `Level::OnGameStart` and
    /// `LevelManager::OnLevelCreated`; call once, right after creating it.
    static void Connect(SoundManager& sounds);
    /// The sound of the ball meeting `other`: a goal frame collider ("Barbells") is a post, anything
    /// tagged "character" a defender, any other part of a goal the net, the level's combined ground
    /// and another ball nothing, everything else an obstacle.
    static std::optional<SoundManager::Effect> ContactSound(const engine::Collider& other);
};
