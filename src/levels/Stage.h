#pragma once

#include "common/StageComplexityType.h"
#include "common/StageType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"

#include <memory>
#include <vector>

namespace engine {
class FieldReader;
class Material;
class MeshRenderer;
class Template;
class Transform;
}

class Ball;
class Coin;
class FootballGoal;
class GameKey;

/// One segment of a level: a stretch of ground with a ball start, one or more goals, coins and, on
/// some stages, a key. Completed once, by the first goal scored in any of its goals. Reports through
/// class-wide events that the level, the counters and the haptics listen to. Base of the bonus stage.
class Stage : public engine::Component {
public:
    /// Raised once per stage, with the stage, when its first goal is scored.
    static inline engine::StaticEvent<Stage, Stage&> OnStageCompleted;
    /// Raised with the coins a pick-up is worth.
    static inline engine::StaticEvent<Stage, int> OnCoinsCollected;
    /// Raised after a key was taken and credited to the player's key wallet.
    static inline engine::StaticEvent<Stage> OnGameKeyCollected;

    ~Stage() override;

    /// True when the first goal has a key anchor, so the stage can hold a key.
    bool IsGameKeyAvailable() const;
    /// True once a key was placed here; stays true after the key is taken.
    bool IsKeyOnStage() const { return isKeyOnStage; }
    /// Theme of the template.
    StageType Type() const { return stageType; }
    /// Complexity of the template.
    StageComplexityType GetStageComplexityType() const { return stageComplexityType; }
    /// World position where the ball starts on this stage.
    engine::Vector3 BallPosition() const;
    /// Length of the ground along z: twice the z extent of the ground renderer's world box (0 without one).
    float ZSize() const;
    /// True once the stage was completed.
    bool IsStageComplete() const { return isStageComplete; }
    /// The key on this stage while it exists, or nullptr.
    GameKey* CurrentGameKey() const { return gameKey.Get(); }
    /// The coins not yet picked up, in template order (empty entries kept).
    const std::vector<engine::Ref<Coin>>& Coins() const { return coins; }
    /// The stage's goals, in template order.
    const std::vector<engine::Ref<FootballGoal>>& FootballGoals() const { return footballGoals; }
    /// The level's ball given by `SetBall`.
    const engine::Ref<Ball>& CurrentBall() const { return currentBall; }
    /// The ground material (the ground plane renderer's), or nullptr without a ground plane.
    std::shared_ptr<engine::Material> PlaneMat() const;

    /// Stores the level's ball; called for every stage when a level starts.
    virtual void SetBall(engine::Ref<Ball> ball);
    /// Places the key template set by `SetGameKeyPrefab` on the first goal's anchor; does nothing
    /// when the stage cannot hold a key or its key is still there.
    void CreateGameKey();

    /// The key template every stage places; the level manager sets it from its configuration.
    static void SetGameKeyPrefab(std::shared_ptr<const engine::Template> prefab);
    /// The key template set last, or nullptr.
    static const std::shared_ptr<const engine::Template>& GameKeyPrefab() { return gameKeyPrefab; }

    /// Editor aid: fills the coin list with every coin among the stage's descendants.
    void FILLCOINS_DEBUG();
    /// Editor aid: logs "STAGE <name> have null coin" for each empty entry of the coin list.
    void CHECK_ONCOINS() const;

    /// Reads the template fields: "planeRenderer", "planeMesh" (the ground plane's renderer),
    /// "ballPositionTransform", "footballGoals", "coins", "stageType", "stageComplexityType".
    static void ReadFields(Stage& stage, engine::FieldReader& reader);

    /// Renderer of the ground plane; its world box gives the stage's length.
    engine::Ref<engine::MeshRenderer> planeRenderer;
    /// The ground plane whose mesh the level merges into its combined ground.
    engine::Ref<engine::MeshRenderer> planeMesh;
    /// Where the ball starts.
    engine::Ref<engine::GameObject> ballPositionTransform;
    /// Theme of the template.
    StageType stageType = StageType::Field;
    /// Complexity of the template.
    StageComplexityType stageComplexityType = StageComplexityType::None;
    /// Coins still on the stage; empty entries are kept and skipped.
    std::vector<engine::Ref<Coin>> coins;

protected:
    /// The creation step: subscribes the stage to its goals and coins.
    void Awake() override;
    void OnDestroy() override;

    /// A coin of this stage was picked up: counts it and removes it.
    virtual void Coin_OnCoinCollected(Coin& coin);
    /// A goal of this stage was scored at `position`: completes the stage.
    virtual void FootballGoals_OnGoal(const engine::Vector3& position);
    /// Raises `OnStageCompleted` the first time only.
    void StageCompleted();
    /// Raises `OnCoinsCollected(count)`.
    void CoinsCollected(int count);
    /// Takes `coin` off the list and destroys it.
    void RemoveCoin(Coin& coin);

    /// The stage's goals; the first one's key anchor decides whether the stage can hold a key.
    std::vector<engine::Ref<FootballGoal>> footballGoals;
    /// The level's ball, given by `SetBall`.
    engine::Ref<Ball> currentBall;

private:
    void GameKey_OnGameKeyCollected();

    static inline std::shared_ptr<const engine::Template> gameKeyPrefab;

    bool isStageComplete = false;
    bool isKeyOnStage = false;
    engine::Ref<GameKey> gameKey;
    engine::Connections subscriptions;
    engine::Connection keySubscription;
};
