/*
 * Ties gameplay events to calls on the sound manager and decides which effect a ball contact
 * deserves. `Connect` registers the handlers, and its collision handler asks `ContactSound` to
 * classify the collider before passing on the result. Events that need no arguments or decisions
 * are bound straight to a fixed effect or music track.
 */
#include "levels/LevelSounds.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "ball/BezieControll.h"
#include "common/TagManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "levels/BonusStage.h"
#include "levels/Coin.h"
#include "levels/FootballGoal.h"
#include "levels/Level.h"
#include "levels/LevelInstantiation.h"
#include "levels/LevelManager.h"
#include "levels/Stage.h"

#include <glm/geometric.hpp>

#include <string>
#include <vector>

// The first matching test wins, so their order matters. A post tagged `BARBELLS` beneath a
// `FootballGoal` gives `HitPost`; with the goal lookup first it would sound like the net.
std::optional<SoundManager::Effect> LevelSounds::ContactSound(const engine::Collider& other) {
    const engine::GameObject& object = other.GetGameObject();
    if (object.CompareTag(TagManager::BARBELLS)) {
        return SoundManager::Effect::HitPost;
    }
    if (object.CompareTag(TagManager::CHARACTER)) {
        return SoundManager::Effect::HitDefender;
    }
    if (object.CompareTag(TagManager::BALL)) {
        return std::nullopt;
    }
    if (object.GetComponentInParent<FootballGoal>()) {
        return SoundManager::Effect::HitNet;
    }
    // The combined ground's collider sits on the level's own object (the stages are its children, so
    // only that object itself counts); bounces and rolling on it stay silent.
    if (object.GetComponent<LevelInstantiation>()) {
        return std::nullopt;
    }
    return SoundManager::Effect::HitObstacle;
}

void LevelSounds::Connect(SoundManager& sounds) {
    sounds.Listen(BezieControll::OnShot, [&sounds](bool longEnough, const BezieControll::CurvePtr& curve) {
        // A swipe that is too short or has no curve leaves the previous reach in place. The reach
        // is a vector length, so an offset of 3 and 4 along two axes gives 5.
        if (longEnough && curve) {
            sounds.SetKickReach(glm::length(curve->offsetForThird));
        }
    });
    sounds.Listen(Ball::OnShot, [&sounds] { sounds.PlayKick(); });
    // A silent contact still reaches `PlayContact`, as an empty optional.
    sounds.Listen(BallPhysics::OnBallCollided,
                  [&sounds](engine::Collider& other) { sounds.PlayContact(ContactSound(other)); });
    sounds.Listen(Level::OnStageCompleted,
                  [&sounds](int index, const std::string&) { sounds.PlayStageGoal(index); });
    sounds.Listen(BonusStage::OnBonusGoal,
                  [&sounds](const engine::Vector3&, int) { sounds.PlayBonusGoal(); });
    sounds.ConnectEffect(Level::OnLevelLosed, SoundManager::Effect::Loss);
    sounds.Listen(LevelManager::OnLevelCreated,
                  [&sounds](const std::vector<engine::Ref<Stage>>&, int, bool isBonus) {
                      sounds.BeginLevel(isBonus);
                      // A new level opens on the menu.
                      sounds.SetMusic(SoundManager::Music::Menu);
                  });
    sounds.ConnectMusic(Level::OnGameStart, SoundManager::Music::Crowd);
    sounds.ConnectEffect(Coin::OnCoinCollected, SoundManager::Effect::Coin);
    sounds.ConnectEffect(Stage::OnGameKeyCollected, SoundManager::Effect::Key);
}
