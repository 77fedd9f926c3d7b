/*
 * Plays bonus stages and a guarded goal built from JSON templates, without simulating a kick. The
 * fixture creates a ball and records the static stage events in vectors and counters; the tests
 * then drive a stage by raising the ball's shot and stop events and by calling the trigger
 * handlers of coins and goals directly. A kick ends either in a goal or in the ball stopping, and
 * both paths must lead to one reset or, on the last kick, to one completion. The last test freezes
 * a moving goal by raising a defender's ragdoll event.
 */
#include "levels/BonusStage.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "characters/Enemy.h"
#include "characters/EnemyAnimation.h"
#include "characters/HumanoidControllers.h"
#include "characters/MovingObstacle.h"
#include "characters/Ragdoll.h"
#include "common/TagManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/services/AnalyticsScene.h"
#include "levels/Coin.h"
#include "levels/FootballGoal.h"
#include "levels/MovingFootballGoal.h"
#include "levels/StageComponentTypes.h"
#include "support/EventTestHook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Vector3;

namespace {

// Three kicks, 10 coins a goal, one goal and one 5-coin coin.
constexpr const char* BONUS_TEXT = R"({
  "name": "Bonus",
  "components": [{"type": "BonusStage", "stageType": "City", "stageComplexityType": "None",
    "shotsCount": 3, "coinsCountForGoal": 10,
    "ballPositionTransform": {"ref": "BallStart"},
    "footballGoals": [{"ref": "Goal", "component": "FootballGoal"}],
    "coins": [{"ref": "Coin", "component": "Coin"}]}],
  "children": [
    {"name": "BallStart", "transform": {"position": [0, 0.25, 2]}},
    {"name": "Goal", "transform": {"position": [0, 0, 28]},
     "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "FootballGoal"}]},
    {"name": "Coin", "transform": {"position": [0, 0.5, 10]},
     "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.4},
                    {"type": "Coin", "addedCoinsCount": 5}]}]})";

class BonusStageTest : public ::testing::Test {
protected:
    BonusStageTest() {
        // The component types have to be registered before MakeStage parses a template that refers
        // to them by name.
        StageComponentTypes::Register();
        scene.engine.AddSystem<engine::PhysicsWorld>();
        scene.Launch();
        GameObject& go = GameObject::Create("Ball");
        go.SetTag(TagManager::BALL);
        go.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
        go.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        go.AddComponent<BallPhysics>();
        ball = &go.AddComponent<Ball>();
        connections += Stage::OnCoinsCollected.Subscribe([this](int n) { coins.push_back(n); });
        connections += Stage::OnStageCompleted.Subscribe([this](Stage&) { ++completed; });
        connections += BonusStage::OnNeedResetLevel.Subscribe([this](Stage&) { ++resets; });
        connections += BonusStage::OnShot.Subscribe([this] { ++shots; });
        connections += BonusStage::OnBonusGoal.Subscribe([this](Vector3, int n) { goals.push_back(n); });
    }

    // Parses the text, instantiates it and hands the fixture's ball to the new stage, which has to
    // happen before the first Kick(). The parsed template is kept in templates for the rest of the
    // test. The check is an EXPECT because a fatal gtest assertion cannot be used in a function
    // that returns a value.
    BonusStage& MakeStage(const std::string& text = BONUS_TEXT) {
        std::vector<std::string> errors;
        templates.push_back(engine::Template::ParseText(text, "bonus.prefab", errors));
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        BonusStage& stage = *templates.back()->Instantiate().GetComponent<BonusStage>();
        stage.SetBall(engine::Ref<Ball>(ball));
        return stage;
    }
    // Ball::OnShot is a static event, so this reaches whatever listens to it, not one particular
    // stage.
    void Kick() { engine::EventTestHook::Raise(Ball::OnShot); }
    void BallStops() { ball->BallPhysics()->OnBallStopped.Raise(); }
    std::size_t CompletedEvents() const { return scene.Events("cloud", "bonus_level_completed").size(); }
    engine::Collider& BallCollider() const {
        return *ball->GetGameObject().GetComponent<engine::SphereCollider>();
    }

    testing_analytics::AnalyticsScene scene;
    std::vector<std::shared_ptr<const engine::Template>> templates;
    Ball* ball = nullptr;
    std::vector<int> coins;
    std::vector<int> goals;
    int completed = 0;
    int resets = 0;
    int shots = 0;
    // Declared last so that it is destroyed first: the subscribed lambdas write to the vectors and
    // counters above through this.
    engine::Connections connections;
};

TEST_F(BonusStageTest, ThreeMissesCompleteTheStageAfterTheThirdStopWithoutGoalCoins) {
    BonusStage& stage = MakeStage();
    for (int kick = 1; kick <= 3; ++kick) {
        SCOPED_TRACE(kick);
        Kick();
        EXPECT_EQ(stage.CurrentShotsCount(), kick);
        EXPECT_EQ(shots, kick);
        BallStops();
        // The stops after kicks 1 and 2 send the ball back; the third completes the stage instead,
        // so resets runs 1, 2, 2 while completed runs 0, 0, 1.
        EXPECT_EQ(resets, std::min(kick, 2));
        EXPECT_EQ(completed, kick == 3 ? 1 : 0);
    }
    EXPECT_TRUE(stage.IsStageComplete());
    EXPECT_TRUE(coins.empty());
    EXPECT_TRUE(goals.empty());

    // The ball may also leave the pitch after it stopped: a second check changes nothing.
    stage.CheckStage();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(resets, 2);
    ASSERT_EQ(CompletedEvents(), 1u);
    const auto call = scene.Events("cloud", "bonus_level_completed").front();
    // The event carries the number of the stage just finished, 1, while the statistics have
    // already moved on to 2.
    EXPECT_EQ(testing_analytics::Find(call.parameters, "bonus_level_number"), platform::AnalyticsValue(1.0));
    EXPECT_EQ(scene.statistics->BonusLevelNumber(), 2);
}

TEST_F(BonusStageTest, AGoalPaysItsCoinsPlusThosePickedUpAndTheGoalScoresAgainOnTheNextKick) {
    BonusStage& stage = MakeStage();
    FootballGoal& goal = *stage.FootballGoals().front();
    Kick();
    stage.Coins().front()->OnTriggerEnter(BallCollider());
    EXPECT_EQ(stage.AddedCoinsFor1Time(), 5);
    // The goal event reports 10 for the goal plus the 5 picked up on this kick, 15 in all.
    // OnCoinsCollected gets just the 10, because the 5 were already reported at the pick-up;
    // adding them again would pay the coin twice.
    goal.OnTriggerEnter(BallCollider());
    EXPECT_EQ(goals, std::vector<int>{15});
    EXPECT_EQ(coins, (std::vector<int>{5, 10})) << "the pick-up first, then the goal's own coins";
    EXPECT_EQ(stage.AddedCoinsFor1Time(), 0);
    EXPECT_EQ(resets, 1) << "a goal on a kick that is not the last sends the ball back";
    EXPECT_FALSE(goal.IsGoal());
    EXPECT_EQ(completed, 0);

    // The pick-up total went back to 0 with the first goal, so this goal is worth a plain 10. It
    // can score again because the reset cleared its IsGoal() state.
    Kick();
    goal.OnTriggerEnter(BallCollider());
    EXPECT_EQ(goals, (std::vector<int>{15, 10}));
    Kick();
    goal.OnTriggerEnter(BallCollider());
    EXPECT_EQ(completed, 1) << "the last kick's goal completes the stage";
    // The ball also comes to rest after the last goal. That stop must not complete the stage or
    // send the analytics event a second time.
    BallStops();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(CompletedEvents(), 1u);
    EXPECT_EQ(coins, (std::vector<int>{5, 10, 10, 10}));
}

TEST_F(BonusStageTest, EveryCompletedBonusStageCountsOnceAndLeavesNoListenersBehind) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        BonusStage& stage = MakeStage();
        for (int kick = 0; kick < 3; ++kick) {
            Kick();
            BallStops();
        }
        // An extra check on a finished stage, which must not add to the counts compared below.
        stage.CheckStage();
        GameObject::Destroy(stage.GetGameObject());
        // Destroy takes effect when a frame runs, so the listeners can be checked only after this.
        scene.engine.RunFrames(1);
        EXPECT_EQ(CompletedEvents(), static_cast<std::size_t>(round + 1));
        // The number starts at 1 and rises by one a stage: 2 after round 0, 3 after round 1.
        EXPECT_EQ(scene.statistics->BonusLevelNumber(), round + 2);
        EXPECT_FALSE(ball->BallPhysics()->OnBallStopped.HasListeners());
    }
    // The fixture itself listens to OnNeedResetLevel. With its own connections dropped, a
    // remaining listener could come only from a destroyed stage.
    connections.Clear();
    EXPECT_FALSE(Ball::OnShot.HasListeners());
    EXPECT_FALSE(BonusStage::OnNeedResetLevel.HasListeners());
}

TEST_F(BonusStageTest, AStageWithoutKicksIsRefusedAtLoad) {
    std::string text = BONUS_TEXT;
    // The 15 characters replaced are the quoted name, the colon, the space and the digit 3. The
    // text must match BONUS_TEXT exactly, or find() returns npos and replace() throws.
    text.replace(text.find("\"shotsCount\": 3"), 15, "\"shotsCount\": 0");
    std::vector<std::string> errors;
    EXPECT_EQ(engine::Template::ParseText(text, "bonus.prefab", errors), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("shotsCount"), std::string::npos) << errors.front();
}

// A goal guarded by two defenders and two shuttling obstacles.
constexpr const char* MOVING_GOAL_TEXT = R"({
  "name": "Guarded",
  "components": [{"type": "MovingFootballGoal", "afterCollisionController": "Dancer",
    "enemies": [{"ref": "EnemyA", "component": "Enemy"}, {"ref": "EnemyB", "component": "Enemy"}],
    "allMovingObstacles": [{"ref": "ShuttleA", "component": "MovingObstacle"},
                           {"ref": "ShuttleB", "component": "MovingObstacle"}]}],
  "children": [
    {"name": "EnemyA", "transform": {"position": [-2, 0, 20], "rotation": [5, 0, 0]},
     "components": [{"type": "Enemy"}, {"type": "EnemyAnimation"}, {"type": "Ragdoll"}]},
    {"name": "EnemyB", "transform": {"position": [2, 0, 20], "rotation": [0, 30, 0]},
     "components": [{"type": "Enemy"}, {"type": "EnemyAnimation"}, {"type": "Ragdoll"}]},
    {"name": "From", "transform": {"position": [-3, 0.5, 15]}},
    {"name": "To", "transform": {"position": [3, 0.5, 15]}},
    {"name": "BoxA", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
    {"name": "BoxB", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
    {"name": "ShuttleA", "components": [{"type": "MovingObstacle", "toDuration": 2,
      "movingTransform": {"ref": "BoxA", "component": "Rigidbody"}, "toTransform": {"ref": "To"}, "fromTransfrom": {"ref": "From"}}]},
    {"name": "ShuttleB", "components": [{"type": "MovingObstacle", "toDuration": 2, "isTo": false,
      "movingTransform": {"ref": "BoxB", "component": "Rigidbody"}, "toTransform": {"ref": "To"}, "fromTransfrom": {"ref": "From"}}]}]})";

TEST_F(BonusStageTest, AFallingDefenderFreezesTheGuardedGoalAndTurnsTheOthersRound) {
    std::vector<std::string> errors;
    templates.push_back(engine::Template::ParseText(MOVING_GOAL_TEXT, "guarded.prefab", errors));
    ASSERT_TRUE(errors.empty()) << errors.front();
    GameObject& root = templates.back()->Instantiate();
    Enemy& a = *root.GetTransform().Find("EnemyA")->Owner().GetComponent<Enemy>();
    Enemy& b = *root.GetTransform().Find("EnemyB")->Owner().GetComponent<Enemy>();
    // The template gives the defenders no animator, so each gets a model child with one. It starts
    // on the Defender controller, which makes the later change to Dancer visible.
    for (Enemy* enemy : {&a, &b}) {
        GameObject& model = GameObject::Create("Model");
        model.GetTransform().SetParent(&enemy->GetTransform(), false);
        engine::Animator& animator = model.AddComponent<engine::Animator>();
        animator.SetController(HumanoidControllers::Defender());
        enemy->EnemyAnimation()->SetAnimator(&animator);
    }
    scene.engine.RunFrames(30);
    GameObject& box = root.GetTransform().Find("BoxA")->Owner();
    const float movingX = box.GetTransform().Position().x;
    scene.engine.RunFrames(3);
    // Without proof of movement here, the frozen position at the end would also pass for obstacles
    // that never moved.
    ASSERT_NE(box.GetTransform().Position().x, movingX) << "the obstacles move before the fall";

    // Raised on one defender only; the goal has to pass it on to both obstacles and to the other
    // defender.
    a.Ragdoll()->OnRagdollEnable.Raise();
    for (const char* name : {"ShuttleA", "ShuttleB"}) {
        EXPECT_TRUE(root.GetTransform().Find(name)->Owner().GetComponent<MovingObstacle>()->IsStopped())
            << name;
    }
    for (Enemy* enemy : {&a, &b}) {
        EXPECT_EQ(enemy->EnemyAnimation()->GetAnimator()->Controller()->Name(), "Dancer") << enemy->Name();
    }
    // The two start rotations differ from each other and from the target, so the checks tell them
    // apart: the falling defender keeps its 5 degrees about x, while the other goes from 30 to 180
    // degrees about y.
    EXPECT_LT(engine::AngleBetween(a.GetTransform().Rotation(), engine::EulerDegrees(5, 0, 0)), 0.01f)
        << "the defender going down is not swung round";
    EXPECT_LT(engine::AngleBetween(b.GetTransform().Rotation(), engine::EulerDegrees(0, 180, 0)), 0.01f);
    // Two frames pass before the position is sampled, so a move still being applied at the stop is
    // not taken for continued movement.
    scene.engine.RunFrames(2);
    const Vector3 frozen = box.GetTransform().Position();
    scene.engine.RunFrames(60);
    EXPECT_EQ(box.GetTransform().Position(), frozen);
}

}
