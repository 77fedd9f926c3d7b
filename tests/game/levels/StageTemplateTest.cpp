/*
 * Loads the example field stage and the key pickup by resource path and carries a ball through the
 * stage by hand, so coins, key and goal react through their real colliders. The fixture sets up
 * services, profile managers and the pool before it instantiates the stage. The tests then listen
 * to the events of Stage and compare them with the wallet, the remaining coins and the pooled
 * effects.
 */
#include "levels/Stage.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "common/PoolManager.h"
#include "common/ServiceLocator.h"
#include "common/TagManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/profile/ProfileHarness.h"
#include "levels/Coin.h"
#include "levels/FootballGoal.h"
#include "levels/GameKey.h"
#include "levels/StageComponentTypes.h"
#include "profile/IUserProfileModel.h"
#include "profile/KeyCurrency.h"
#include "profile/StatisticsManager.h"
#include "shell/DataModelManager.h"
#include "shell/GameServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using engine::GameObject;
using engine::Vector3;

namespace {

/// The shipped example stage, loaded by its resource path and played by a ball moved by hand.
class StageTemplateTest : public ::testing::Test {
protected:
    StageTemplateTest() {
        // The component types are registered before the first load, so that the stage asset can be
        // built from them.
        StageComponentTypes::Register();
        GameObject::Create("Services").AddComponent<ServiceLocator>(GameServices::Registration());
        GameObject::Create("DataModel").AddComponent<Managers::DataModelManager>();
        GameObject::Create("Statistics").AddComponent<Managers::StatisticsManager>();
        GameObject::Create("Pool").AddComponent<PoolManager>();
        engine::TemplateResult loaded = resources.Load("Stages/Field/Field_Example");
        EXPECT_TRUE(loaded) << loaded.error;
        engine::TemplateResult key = resources.Load("Pickups/GameKey");
        EXPECT_TRUE(key) << key.error;
        // If either load fails, stage stays null. Each test therefore begins with an assert on it
        // before using it.
        if (loaded && key) {
            stage = loaded.asset->Instantiate().GetComponent<Stage>();
            Stage::SetGameKeyPrefab(key.asset);
        }
        GameObject& go = GameObject::Create("Ball");
        go.SetTag(TagManager::BALL);
        go.GetTransform().SetPosition(Vector3(0, 0.45f, 3));
        go.AddComponent<engine::SphereCollider>().SetRadius(0.22f);
        body = &go.AddComponent<engine::Rigidbody>();
        go.AddComponent<BallPhysics>();
        go.AddComponent<Ball>();
        // The statistics manager reports its session start to analytics, which this scene leaves out.
        engine.RunFrames(1);
        // Messages from the setup are dropped here, so an empty error log at the end of a test
        // speaks for the test's own actions.
        h.log.errors.clear();
    }
    // The key prefab is set on Stage as a class, not on one instance, so it would outlive this
    // fixture and its engine if it were not cleared.
    ~StageTemplateTest() override { Stage::SetGameKeyPrefab(nullptr); }

    /// Carries the ball in 0.2 m physics steps through `points`.
    void Carry(const std::vector<Vector3>& points) {
        engine::Transform& ball = body->GetTransform();
        for (const Vector3& target : points) {
            const Vector3 from = ball.Position();
            // The division is cut to a whole number, so steps can be somewhat longer than 0.2 m: a
            // leg of 0.3 m gives 1.5 and is done in one step. The minimum of 1 covers legs shorter
            // than a step and keeps the division below from dividing by zero.
            const int steps = std::max(1, static_cast<int>(glm::length(target - from) / 0.2f));
            for (int i = 1; i <= steps; ++i) {
                // Each position is worked out from the leg's start instead of being added to the
                // last one, so rounding does not build up and the last step lands on the target.
                ball.SetPosition(from +
                                 (target - from) * (static_cast<float>(i) / static_cast<float>(steps)));
                // Physics runs after every small move. Jumping straight to the target would pass
                // over the triggers in between without touching them.
                engine.RunPhysicsSteps(1);
            }
        }
    }

    // Members are built in this order and destroyed in reverse. The harness must exist before the
    // engine and outlast it, and the two systems below are references into the engine, so they
    // have to follow it.
    testing_profile::ProfileHarness h;
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    engine::Resources& resources = engine.AddSystem<engine::Resources>();
    Stage* stage = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(StageTemplateTest, ExampleStageCarriesItsGroundGoalCoinsAndKeyAnchor) {
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->Type(), StageType::Field);
    EXPECT_FLOAT_EQ(stage->ZSize(), 30.0f);
    EXPECT_EQ(stage->BallPosition(), Vector3(0, 0.22f, 3));
    EXPECT_EQ(stage->Coins().size(), 3u);
    ASSERT_EQ(stage->FootballGoals().size(), 1u);
    EXPECT_TRUE(stage->IsGameKeyAvailable());

    GameObject& goal = stage->FootballGoals()[0]->GetGameObject();
    int frame = 0;
    int triggers = 0;
    // The frame parts are told apart by their tag and the scoring area by IsTrigger(). All of them
    // must belong to the goal's own rigidbody, including those on child objects.
    for (engine::Collider* c : goal.GetComponentsInChildren<engine::Collider>()) {
        frame += c->GetGameObject().CompareTag(TagManager::BARBELLS) ? 1 : 0;
        triggers += c->IsTrigger() ? 1 : 0;
        EXPECT_EQ(c->AttachedRigidbody(), goal.GetComponent<engine::Rigidbody>()) << c->Name();
    }
    EXPECT_EQ(frame, 3) << "two posts and the crossbar";
    EXPECT_EQ(triggers, 1);
    EXPECT_TRUE(h.log.errors.empty()) << h.log.errors.front();
}

TEST_F(StageTemplateTest, BallThroughACoinAndTheKeyIntoTheNetCompletesTheStage) {
    ASSERT_NE(stage, nullptr);
    std::vector<int> coins;
    int keys = 0;
    int completed = 0;
    // The lambdas write to locals by reference, so these subscriptions must not outlast the test
    // body.
    engine::Connection c1 = Stage::OnCoinsCollected.Subscribe([&](int n) { coins.push_back(n); });
    engine::Connection c2 = Stage::OnGameKeyCollected.Subscribe([&] { ++keys; });
    engine::Connection c3 = Stage::OnStageCompleted.Subscribe([&](Stage&) { ++completed; });
    stage->CreateGameKey();
    ASSERT_NE(stage->CurrentGameKey(), nullptr);
    // The position is copied now because the route below is built from it and the key is picked up
    // on the way.
    const Vector3 key = stage->CurrentGameKey()->GetTransform().Position();
    EXPECT_EQ(key, Vector3(1.5f, 0.6f, 21.0f));

    // The route runs up the middle, swings out to the key at x = 1.5, returns to the middle and
    // goes 0.3 m further into the net. One of the three coins lies on it, hence the single entry
    // of 1 and the two coins left.
    Carry({Vector3(0, 0.45f, 12), key, Vector3(0, 1, 27.6f), Vector3(0, 1, 27.9f)});
    EXPECT_EQ(coins, std::vector<int>{1});
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(Managers::StatisticsManager::Instance()
                  ->UserProfileModel()
                  ->GetWallet<Profile::KeyCurrency>()
                  ->Amount(),
              1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(stage->Coins().size(), 2u);

    // These frames give the effects time to play out and return to the pool. The counts below are
    // of returned instances, so checking right after the goal would be too early.
    engine.RunFrames(240);
    PoolManager& pool = *PoolManager::Instance();
    EXPECT_EQ(pool.PooledCount("KeyGlow"), 1u);
    EXPECT_EQ(pool.PooledCount("KeyBurst"), 1u);
    EXPECT_EQ(pool.PooledCount("CoinSparkle"), 1u);
    EXPECT_EQ(pool.PooledCount("GoalConfetti"), 1u);
    EXPECT_EQ(pool.PooledCount("GoalBigBurst"), 2u);
    EXPECT_TRUE(h.log.errors.empty()) << h.log.errors.front();
}

TEST_F(StageTemplateTest, BallOverTheCrossbarAndAroundThePostsDoesNotScore) {
    ASSERT_NE(stage, nullptr);
    int completed = 0;
    engine::Connection c = Stage::OnStageCompleted.Subscribe([&](Stage&) { ++completed; });
    // The ball crosses above the bar at a height of 2.6, drops behind the goal to x = 3.2 and
    // comes back outside the post. It passes the goal's depth in both directions without going
    // through the frame, so neither pass may score.
    Carry({Vector3(0, 2.6f, 26), Vector3(0, 2.6f, 29), Vector3(3.2f, 1, 29), Vector3(3.2f, 1, 25)});
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(stage->FootballGoals()[0]->IsGoal());
}

}
