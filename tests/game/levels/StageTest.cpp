/*
 * Checks how a stage, its goals, coins and key work together inside a running engine with a player
 * profile behind them. The fixture builds one stage from the JSON text below, keeps pointers to
 * its two goals and parks a ball far away from it. Tests then either call OnTriggerEnter directly,
 * which skips physics, or move the ball and run frames so that the contact comes from the physics
 * world. Results are read from event counters, pool counts, child counts in the scene tree and the
 * key wallet. Picked-up objects disappear when a frame runs, so checks before and after Frames()
 * see different scenes.
 */
#include "levels/Stage.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "common/PoolManager.h"
#include "common/ServiceLocator.h"
#include "common/TagManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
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

#include <memory>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Vector3;

namespace {

// Two goals at the far end; only the first has a key anchor. The second coin entry is left empty.
constexpr const char* STAGE_TEXT = R"({
  "name": "TestStage",
  "components": [{"type": "Stage", "stageType": "Forest", "stageComplexityType": 2,
    "planeRenderer": {"ref": "Ground", "component": "MeshRenderer"},
    "planeMesh": {"ref": "Ground", "component": "MeshRenderer"},
    "ballPositionTransform": {"ref": "BallStart"},
    "footballGoals": [{"ref": "GoalA", "component": "FootballGoal"}, {"ref": "GoalB", "component": "FootballGoal"}],
    "coins": [{"ref": "CoinA", "component": "Coin"}, null, {"ref": "CoinB", "component": "Coin"}]}],
  "children": [
    {"name": "Ground", "transform": {"position": [0, 0, 15]},
     "components": [{"type": "MeshRenderer", "mesh": "Plane", "size": [10, 0, 30]}]},
    {"name": "BallStart", "transform": {"position": [0, 0.25, 2]}},
    {"name": "GoalA", "transform": {"position": [-4, 0, 28]},
     "components": [{"type": "Rigidbody", "isKinematic": true},
                    {"type": "FootballGoal", "keyTransform": {"ref": "GoalA/KeyAnchor"}, "goalBigEffectDelay": 0.5,
                     "goalBigTransforms": [{"ref": "GoalA/Left"}, {"ref": "GoalA/Right"}]}],
     "children": [
       {"name": "Post", "tag": "Barbells", "transform": {"position": [1.5, 1, 0]},
        "components": [{"type": "BoxCollider", "size": [0.2, 2, 0.2]}]},
       {"name": "Net", "transform": {"position": [0, 1, 0.5]},
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2.8, 2, 0.6]}]},
       {"name": "Left", "transform": {"position": [-1.5, 2, 0]}},
       {"name": "Right", "transform": {"position": [1.5, 2, 0]}},
       {"name": "KeyAnchor", "transform": {"position": [0, 1, -3], "scale": [2, 2, 2]}}]},
    {"name": "GoalB", "transform": {"position": [4, 0, 28]},
     "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "FootballGoal"}],
     "children": [
       {"name": "Net", "transform": {"position": [0, 1, 0.5]},
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2.8, 2, 0.6]}]}]},
    {"name": "CoinA", "transform": {"position": [0, 0.5, 8]},
     "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.4},
                    {"type": "Coin", "addedCoinsCount": 3, "idleEffect": {"ref": "CoinA/Sparkle"}}],
     "children": [{"name": "Sparkle"}]},
    {"name": "CoinB", "transform": {"position": [0, 0.5, 12]},
     "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.4}, {"type": "Coin", "addedCoinsCount": 5}]}
  ]})";

constexpr const char* KEY_TEXT = R"({
  "name": "Key",
  "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.5}, {"type": "GameKey",
                  "idleEffectTransform": {"ref": "Glow"}}],
  "children": [{"name": "Glow", "transform": {"position": [0, 0.3, 0]}}]})";

// Problems are reported with EXPECT because gtest's ASSERT macros need a function that returns
// void, and this one hands back the template.
std::shared_ptr<const engine::Template> Parse(const std::string& text, const std::string& file) {
    std::vector<std::string> errors;
    auto parsed = engine::Template::ParseText(text, file, errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return parsed;
}

/// Counts a static or instance event's raises while alive.
struct Counter {
    // The lambda takes any arguments, so one counter type fits events with different signatures.
    // It captures this, so a Counter has to stay where it was built: a copy would leave the
    // callback counting into the first object.
    template <typename Source>
    explicit Counter(Source& event) : connection(event.Subscribe([this](auto&&...) { ++count; })) {}
    // Has to stay above the connection. Members are initialised in declaration order and destroyed
    // in reverse, so the count is zero before the callback can run and still exists while the
    // connection goes away.
    int count = 0;
    engine::Connection connection;
};

/// A game scene with the profile reached through the statistics manager, a pool and physics.
class StageTest : public ::testing::Test {
protected:
    // The members declared below are initialised before this body runs, so the engine already
    // exists when the first object is created. The stage has to be instantiated before goalA and
    // goalB are set, since both come out of its goal list. The key prefab belongs to the Stage
    // class, not to this one stage.
    StageTest() {
        StageComponentTypes::Register();
        GameObject::Create("Services").AddComponent<ServiceLocator>(GameServices::Registration());
        GameObject::Create("DataModel").AddComponent<Managers::DataModelManager>();
        GameObject::Create("Statistics").AddComponent<Managers::StatisticsManager>();
        pool = &GameObject::Create("Pool").AddComponent<PoolManager>();
        effect = Parse(R"({"name": "Burst", "components": [{"type": "PoolObject", "Name": "burst"},
                           {"type": "EffectHandler"}]})",
                       "burst.prefab");
        stage = Parse(STAGE_TEXT, "stage.prefab")->Instantiate().GetComponent<Stage>();
        goalA = stage->FootballGoals()[0].Get();
        goalB = stage->FootballGoals()[1].Get();
        ball = &MakeBall("Ball");
        Stage::SetGameKeyPrefab(Parse(KEY_TEXT, "key.prefab"));
    }
    // The key prefab is static and would outlast the fixture, so it is cleared here, while the
    // engine member is still alive.
    ~StageTest() override { Stage::SetGameKeyPrefab(nullptr); }

    /// A body with a sphere collider, far from the stage; the ball carries `BallPhysics` and `Ball`.
    enum class Kind { Ball, PhysicsOnly, Plain };
    // All three kinds carry the BALL tag, a collider and a rigidbody; they differ just in the ball
    // components, so a test can show that the tag alone is not enough. The body is kinematic and
    // stays where a test puts it instead of falling. At z = -20 it is clear of the coins at 8 and
    // 12 and the goals at 28.
    engine::SphereCollider& MakeBall(const std::string& name, Kind kind = Kind::Ball) {
        GameObject& go = GameObject::Create(name);
        go.SetTag(TagManager::BALL);
        go.GetTransform().SetPosition(Vector3(0, 0.25f, -20));
        auto& collider = go.AddComponent<engine::SphereCollider>();
        collider.SetRadius(0.25f);
        go.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        if (kind != Kind::Plain) {
            go.AddComponent<BallPhysics>();
        }
        if (kind == Kind::Ball) {
            go.AddComponent<Ball>();
        }
        return collider;
    }
    void Frames(int n = 1) { engine.RunFrames(n); }
    // Goes through the manager's singleton to reach the wallet, so a test sees the balance that is
    // live in the game rather than the stored entry.
    float Keys() const {
        return Managers::StatisticsManager::Instance()
            ->UserProfileModel()
            ->GetWallet<Profile::KeyCurrency>()
            ->Amount();
    }
    // Effects are attached as children, so tests compare this count with an earlier one to tell
    // whether an effect was spawned.
    std::size_t Children(const GameObject& go) const { return go.GetTransform().ChildCount(); }

    // Declaration order matters here: the harness is built before the engine and destroyed after
    // it, and world needs engine to exist because its initialiser calls AddSystem on it.
    testing_profile::ProfileHarness h;
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    PoolManager* pool = nullptr;
    std::shared_ptr<const engine::Template> effect;
    Stage* stage = nullptr;
    FootballGoal* goalA = nullptr;
    FootballGoal* goalB = nullptr;
    engine::SphereCollider* ball = nullptr;
};

TEST_F(StageTest, TemplateFieldsReachTheStage) {
    EXPECT_EQ(stage->Type(), StageType::Forest);
    EXPECT_EQ(stage->GetStageComplexityType(), StageComplexityType::Medium);
    // 30 is the z size of the Ground mesh, [10, 0, 30], and not the 15 of its position.
    EXPECT_FLOAT_EQ(stage->ZSize(), 30.0f);
    EXPECT_EQ(stage->BallPosition(), Vector3(0, 0.25f, 2));
    // The key is available because GoalA, the first goal in the list, has a keyTransform. Having a
    // place for a key is separate from having one: none is on the stage until CreateGameKey runs.
    EXPECT_TRUE(stage->IsGameKeyAvailable());
    EXPECT_FALSE(stage->IsKeyOnStage());
    ASSERT_EQ(stage->Coins().size(), 3u);
    EXPECT_FALSE(stage->Coins()[1]) << "the empty entry stays empty and is skipped";
    EXPECT_NE(stage->PlaneMat(), nullptr);
}

// Two guards are at work: a goal stays silent once scored until it is reset, and the stage reports
// completion once whatever its goals do afterwards.
TEST_F(StageTest, FirstGoalCompletesTheStageOnceAndLaterGoalsRaiseOnlyTheirOwnEvents) {
    std::vector<Stage*> completed;
    engine::Connection c = Stage::OnStageCompleted.Subscribe([&](Stage& s) { completed.push_back(&s); });
    Counter goalsA(goalA->OnGoal);
    Counter goalsB(goalB->OnGoal);
    Counter announcer(FootballGoal::OnAnnouncerGoal);

    // The goal scored first here is the second in the list, so completing the stage does not
    // depend on a goal's position in that list.
    goalB->OnTriggerEnter(*ball);
    EXPECT_EQ(completed, std::vector<Stage*>{stage});
    EXPECT_TRUE(stage->IsStageComplete());

    goalB->OnTriggerEnter(*ball);
    EXPECT_EQ(goalsB.count, 1) << "an already scored goal stays silent";
    EXPECT_EQ(announcer.count, 1);

    goalA->OnTriggerEnter(*ball);
    EXPECT_EQ(goalsA.count, 1);
    EXPECT_EQ(announcer.count, 2);
    EXPECT_EQ(completed.size(), 1u) << "the completed stage raises nothing more";

    // Resetting re-arms this one goal. It raises its own event again, giving a count of 2, but the
    // stage stays complete and its event is not repeated.
    goalB->ResetGoal();
    goalB->OnTriggerEnter(*ball);
    EXPECT_EQ(goalsB.count, 2);
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(StageTest, OnlyTheBallScoresAndPicksUp) {
    Counter completed(Stage::OnStageCompleted);
    Counter coins(Stage::OnCoinsCollected);
    // This object has the BALL tag but neither ball component, and both the goal and the coin
    // ignore it.
    engine::SphereCollider& tagged = MakeBall("Tagged", Kind::Plain);
    goalA->OnTriggerEnter(tagged);
    stage->Coins()[0]->OnTriggerEnter(tagged);
    EXPECT_EQ(completed.count, 0);
    EXPECT_EQ(coins.count, 0);
    EXPECT_FALSE(goalA->IsGoal());

    stage->CreateGameKey();
    // The key is stricter than the tag check: even an object with BallPhysics is turned away when
    // it has no Ball component, and the wallet stays at 0.
    stage->CurrentGameKey()->OnTriggerEnter(MakeBall("Flight", Kind::PhysicsOnly));
    EXPECT_FALSE(stage->CurrentGameKey()->IsKeyCollected()) << "the key wants the ball component itself";
    EXPECT_EQ(Keys(), 0.0f);
}

TEST_F(StageTest, BallEnteringTheNetThroughPhysicsScores) {
    Counter completed(Stage::OnStageCompleted);
    // One frame runs with the ball still far off, so the move that follows is a fresh entry into
    // the trigger.
    Frames();
    // This is the centre of GoalA's net: the goal at (-4, 0, 28) plus the net's offset (0, 1,
    // 0.5). GoalB's net lies around x = 4, out of reach.
    ball->GetTransform().SetPosition(Vector3(-4, 1, 28.5f));
    Frames(2);
    EXPECT_EQ(completed.count, 1);
    EXPECT_TRUE(goalA->IsGoal());
    EXPECT_FALSE(goalB->IsGoal());
}

// The frame counts bracket three moments at 60 frames a second. The running totals are 24, 36,
// 114, 126 and 216 frames. The side effects start at 0.5 s, frame 30; the goal effect returns at 2
// s, frame 120; the side effects return 3 s after their start, frame 210.
TEST_F(StageTest, GoalEffectsPlayAtTheBallAndAtTheSidesAfterTheDelayThenReturnToThePool) {
    goalA->goalEffectPrefab = effect;
    goalA->goalBigEffectPrefab = effect;
    GameObject& goal = goalA->GetGameObject();
    const std::size_t before = Children(goal);
    ball->GetTransform().SetPosition(Vector3(-4, 1, 28));
    goalA->OnTriggerEnter(*ball);
    ASSERT_EQ(Children(goal), before + 1);
    // A new child is appended at the end, so the old child count is the index of the effect just
    // added.
    EXPECT_EQ(goal.GetTransform().GetChild(before)->Position(), Vector3(-4, 1, 28));

    GameObject& left = goal.GetTransform().Find("Left")->Owner();
    Frames(24);
    EXPECT_EQ(Children(left), 0u) << "big effects wait for the delay";
    Frames(12);
    EXPECT_EQ(Children(left), 1u);
    Frames(78);
    EXPECT_EQ(pool->PooledCount("burst"), 0u);
    Frames(12);
    EXPECT_EQ(pool->PooledCount("burst"), 1u) << "the goal effect is back after 2 s";
    Frames(90);
    // Three is the one goal effect plus one side effect each for Left and Right.
    EXPECT_EQ(pool->PooledCount("burst"), 3u) << "both side effects are back after 3 s";
}

TEST_F(StageTest, DestroyedGoalDropsItsPendingSideEffects) {
    // With no goalEffectPrefab set, the side effects are the sole users of the "burst" pool in
    // this test.
    goalA->goalBigEffectPrefab = effect;
    goalA->OnTriggerEnter(*ball);
    GameObject::Destroy(goalA->GetGameObject());
    // Sixty frames is one second, well past the 0.5 s delay, so a pending side effect would have
    // come due by now.
    Frames(60);
    EXPECT_EQ(pool->PooledCount("burst"), 0u);
    EXPECT_EQ(engine::Tweens::Count(*goalA), 0);
}

TEST_F(StageTest, BallStrikingTheFramePlaysTheFrameEffectAndDoesNotScore) {
    goalA->barbellsEffectPrefab = effect;
    // The goal effect is set as well, so a hit wrongly taken for a score would show up as an extra
    // child of the goal.
    goalA->goalEffectPrefab = effect;
    Counter completed(Stage::OnStageCompleted);
    Counter goals(goalA->OnGoal);
    GameObject& post = goalA->GetGameObject().GetTransform().Find("Post")->Owner();
    const Vector3 postAt = post.GetTransform().Position();
    auto& body = *ball->GetGameObject().GetComponent<engine::Rigidbody>();
    ball->GetTransform().SetPosition(postAt + Vector3(0, 0, -2));
    // A frame runs while the body is still kinematic, so the jump to its new place is settled
    // before it becomes a moving body.
    Frames();
    body.SetIsKinematic(false);
    // Without gravity the ball keeps the post's height and flies straight along z. Starting 2 m
    // out at 10 m/s, it touches after about 0.165 s, since its radius of 0.25 and the post's half
    // depth of 0.1 shorten the way to 1.65 m. The one-second limit below leaves ample room.
    body.SetUseGravity(false);
    body.SetVelocity(Vector3(0, 0, 10));
    const std::size_t before = Children(goalA->GetGameObject());
    engine.RunUntil([&] { return Children(goalA->GetGameObject()) > before; }, 1.0f);
    ASSERT_EQ(Children(goalA->GetGameObject()), before + 1) << "one frame effect";
    const Vector3 at = goalA->GetTransform().GetChild(before)->Position();
    // The post is 0.2 deep, so its near face is 0.1 in front of its centre: 27.9 for a post at z =
    // 28. The ball's centre would be at about 27.65, which the tolerance rejects.
    EXPECT_NEAR(at.z, postAt.z - 0.1f, 0.1f) << "at the ball's surface where it met the post";
    EXPECT_EQ(completed.count, 0);
    EXPECT_EQ(goals.count, 0);
    EXPECT_FALSE(goalA->IsGoal());
}

TEST_F(StageTest, EachCoinCountsOnceAndLeavesTheStage) {
    std::vector<int> counts;
    engine::Connection c = Stage::OnCoinsCollected.Subscribe([&](int n) { counts.push_back(n); });
    Counter haptics(Coin::OnCoinCollected);
    Coin* coinA = stage->Coins()[0].Get();
    Coin* coinB = stage->Coins()[2].Get();
    coinA->collisionEffectPrefab = effect;
    // A Ref turns false once its object is destroyed, so it can be tested afterwards, which a
    // plain pointer cannot.
    engine::Ref<GameObject> sparkle(&coinA->GetGameObject().GetTransform().Find("Sparkle")->Owner());
    const engine::Ref<Coin> refA(coinA);

    Frames();
    ball->GetTransform().SetPosition(coinA->GetTransform().Position());
    Frames();
    ball->GetTransform().SetPosition(Vector3(0, 0.25f, -20));
    Frames();
    // The ball returns to coinA's old place. The numbers are written out because the coin is
    // destroyed by now and its transform can no longer be read.
    ball->GetTransform().SetPosition(Vector3(0, 0.5f, 8));
    Frames();
    coinB->OnTriggerEnter(*ball);
    // The second call comes before a frame has run, so the coin object still exists and has to
    // ignore the repeat itself.
    coinB->OnTriggerEnter(*ball);

    EXPECT_EQ(counts, (std::vector<int>{3, 5}));
    EXPECT_EQ(haptics.count, 2);
    EXPECT_FALSE(refA) << "a picked-up coin is destroyed";
    EXPECT_FALSE(sparkle) << "with its idle effect";
    ASSERT_EQ(stage->Coins().size(), 1u) << "only the empty entry is left";
    EXPECT_FALSE(stage->Coins()[0]);
    // Five are Ground, BallStart, the two goals and CoinB, which was just taken but stays in the
    // tree until a frame runs. The sixth is the effect left by coinA.
    EXPECT_EQ(Children(stage->GetGameObject()), 5u + 1u) << "the pick-up effect stays under the stage";
    // Earlier errors are dropped so that the message found below can come just from this call.
    h.log.errors.clear();
    stage->CHECK_ONCOINS();
    EXPECT_TRUE(h.log.HasError("STAGE TestStage have null coin"));
}

TEST_F(StageTest, KeyIsPlacedOnTheFirstGoalsAnchorAndCreditedOnceAtPickUp) {
    Counter collected(Stage::OnGameKeyCollected);
    stage->CreateGameKey();
    GameKey* key = stage->CurrentGameKey();
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(stage->IsKeyOnStage());
    engine::Transform& anchor = *goalA->KeyTransform();
    // Creating the key moves the anchor from the goal to the stage and resets its scale from 2 to
    // 1, so the key is not enlarged. The world position is kept: goal (-4, 0, 28) plus offset (0,
    // 1, -3) gives (-4, 1, 25).
    EXPECT_EQ(anchor.Parent(), &stage->GetTransform());
    EXPECT_EQ(anchor.LocalScale(), Vector3(1.0f));
    EXPECT_EQ(anchor.Position(), Vector3(-4, 1, 25)) << "the anchor keeps its world position";
    EXPECT_EQ(key->GetTransform().Parent(), &anchor);
    EXPECT_EQ(key->GetTransform().LocalPosition(), Vector3(0.0f));
    stage->CreateGameKey();
    EXPECT_EQ(stage->CurrentGameKey(), key);
    EXPECT_EQ(anchor.ChildCount(), 1u) << "a stage holds one key at a time";

    // Starts at -1 to tell "not raised" from "raised with no keys". Reading 1 afterwards proves
    // the wallet is credited before the event goes out.
    int keysWhenRaised = -1;
    engine::Connection c =
        Stage::OnGameKeyCollected.Subscribe([&] { keysWhenRaised = static_cast<int>(Keys()); });
    const engine::Ref<GameKey> ref(key);
    key->OnTriggerEnter(*ball);
    EXPECT_EQ(Keys(), 1.0f) << "credited at once";
    EXPECT_EQ(keysWhenRaised, 1);
    EXPECT_EQ(h.StoredInt("current_keys_count"), 1);
    // The key object lives until the next frame, so a second contact can still reach it and must
    // not credit again.
    key->OnTriggerEnter(*ball);
    EXPECT_EQ(Keys(), 1.0f);
    EXPECT_EQ(collected.count, 1);
    EXPECT_EQ(stage->CurrentGameKey(), nullptr);
    EXPECT_TRUE(stage->IsKeyOnStage()) << "the stage remembers it had a key";
    Frames();
    EXPECT_FALSE(ref);
}

TEST_F(StageTest, KeyGlowGoesBackToThePoolWhenTakenAndTheBurstStaysUnderTheAnchor) {
    auto glowing = Parse(R"({"name": "GlowingKey",
        "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "GameKey",
                        "idleEffectTransform": {"ref": "Glow"}}],
        "children": [{"name": "Glow"}]})",
                         "glowing.prefab");
    Stage::SetGameKeyPrefab(glowing);
    stage->CreateGameKey();
    GameKey* key = stage->CurrentGameKey();
    // Both effects are assigned before the first frame runs; after that frame the glow is already
    // showing.
    key->idleEffect = Parse(R"({"name": "GlowEffect", "components": [{"type": "PoolObject", "Name": "glow"},
                                {"type": "EffectHandler"}]})",
                            "glow.prefab");
    key->collectEffect = effect;
    Frames();
    ASSERT_NE(key->CurrentEffect(), nullptr);
    engine::Transform& anchor = *goalA->KeyTransform();
    EXPECT_EQ(key->CurrentEffect()->GetTransform().Parent()->Owner().Name(), "Glow");
    EXPECT_EQ(key->CurrentEffect()->Name(), "GlowEffect") << "the glow effect is the one shown";

    key->OnTriggerEnter(*ball);
    // The glow has to leave the key before the key is destroyed, otherwise it would go down with
    // its parent instead of being reused. That is why it is counted before a frame runs.
    EXPECT_EQ(pool->PooledCount("glow"), 1u) << "the glow is returned at once";
    Frames();
    ASSERT_EQ(anchor.ChildCount(), 1u) << "the key is gone, its burst stays";
    EXPECT_TRUE(anchor.GetChild(0)->Owner().ActiveSelf());
}

TEST_F(StageTest, StageWhoseFirstGoalHasNoAnchorGetsNoKey) {
    auto text = std::string(STAGE_TEXT);
    const std::string anchorField = R"("keyTransform": {"ref": "GoalA/KeyAnchor"}, )";
    // The field has to match STAGE_TEXT character for character, including the trailing comma and
    // space. If it did not, find would return npos and erase would throw std::out_of_range.
    text.erase(text.find(anchorField), anchorField.size());
    const std::string plainGoal = R"({"type": "FootballGoal"})";
    // The closing brace in the search text skips GoalA, whose component has more fields, and lands
    // on GoalB. The second goal now has an anchor, yet the stage still offers no key, because the
    // first goal decides.
    text.replace(text.find(plainGoal), plainGoal.size(),
                 R"({"type": "FootballGoal", "keyTransform": {"ref": "GoalB/Net"}})");
    Stage& other = *Parse(text, "other.prefab")->Instantiate().GetComponent<Stage>();
    EXPECT_FALSE(other.IsGameKeyAvailable());
    other.CreateGameKey();
    EXPECT_EQ(other.CurrentGameKey(), nullptr);
    EXPECT_FALSE(other.IsKeyOnStage());
}

TEST_F(StageTest, DestroyedStageLeavesNoListenersOnItsGoalsCoinsAndKey) {
    stage->CreateGameKey();
    GameKey* key = stage->CurrentGameKey();
    Coin* coin = stage->Coins()[0].Get();
    // The listeners are confirmed first, so their absence after the destruction means something.
    EXPECT_TRUE(goalA->OnGoal.HasListeners());
    EXPECT_TRUE(coin->OnCoinsCollected.HasListeners());
    EXPECT_TRUE(key->OnGameKeyCollected.HasListeners());
    // The component is passed here, not its game object, so the goals, coin and key outlive the
    // stage and can still be asked about their listeners.
    GameObject::DestroyImmediate(*stage);
    EXPECT_FALSE(goalA->OnGoal.HasListeners());
    EXPECT_FALSE(goalB->OnGoal.HasListeners());
    EXPECT_FALSE(coin->OnCoinsCollected.HasListeners());
    EXPECT_FALSE(key->OnGameKeyCollected.HasListeners());
    // The credit runs through the stage's listener, so a key left behind can be touched without
    // changing the wallet.
    key->OnTriggerEnter(*ball);
    EXPECT_EQ(Keys(), 0.0f) << "a key whose stage is gone credits nothing";
}

}
