/*
 * Runs the complete ball with the shipped tuning: its creation, its trails, its placing on stages
 * and a kick that scores in a real stage. Ball passes the flight on to its BallPhysics, while
 * trail changes and shots are announced through static events that the fixture records. The tests
 * place the ball, shoot it, step the engine and compare the recorded events with the state of ball
 * and trail.
 */
#include "BallFixture.h"

#include "ball/Ball.h"
#include "common/PoolManager.h"
#include "common/TagManager.h"
#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "levels/FootballGoal.h"
#include "levels/Stage.h"
#include "levels/StageComponentTypes.h"
#include "support/ExpectNear.h"

#include <vector>

using ball_test::BallFixture;
using engine::GameObject;
using engine::Vector3;
using test_support::ExpectNear;

namespace {

class BallTest : public BallFixture {
protected:
    // Broken tuning fails each test here, before a body uses what did not load.
    void SetUp() override {
        // This is in SetUp and not in a constructor because a fatal assertion returns from its
        // function, which a constructor does not allow. A failure here also skips the test body.
        std::optional<BallSettings> loaded = BallSettings::Load();
        ASSERT_TRUE(loaded.has_value());
        settings = *loaded;
        // The top of the ground lies at y 0 and reaches from z -10 to 50. It uses the layer from
        // the loaded tuning, so that it does not interrupt the curve flight.
        Box("ground", Vector3(0, -0.5f, 20), Vector3(20, 1, 60), settings.bezieLayer);
        // Subscribed before any ball exists, because creating a ball already raises a trail change
        // that the tests count.
        trailChanges = Ball::OnTrailChanged.Subscribe([this](bool fire) { trails.push_back(fire); });
        shots = Ball::OnShot.Subscribe([this] { ++shotCount; });
    }

    // The centre is one radius above the ground, so the ball just touches it.
    Ball& Create() { return Ball::Create(settings, Vector3(0, settings.radius, 0)); }

    BallSettings settings;
    std::vector<bool> trails;
    int shotCount = 0;
    // The callbacks write to the fields above. Declared after them, the connections are destroyed
    // first.
    engine::Connection trailChanges;
    engine::Connection shots;
};

}

// Creation alone must report one change, to the normal trail. The trail sits at the origin of a
// point object that is itself a child of the ball.
TEST_F(BallTest, ANewBallWaitsTaggedWithTheNormalTrail) {
    Ball& ball = Create();
    EXPECT_TRUE(ball.GetGameObject().CompareTag(TagManager::BALL));
    ASSERT_NE(ball.BallPhysics(), nullptr);
    EXPECT_EQ(ball.BallPhysics()->CurrentBallState(), BallState::PrepareShot);
    EXPECT_TRUE(ball.BallPhysics()->MainRigidbody()->IsKinematic());
    EXPECT_EQ(trails, std::vector<bool>{false});
    EXPECT_FALSE(ball.IsFire());
    EffectHandler* trail = ball.CurrentTrail();
    ASSERT_NE(trail, nullptr);
    ASSERT_EQ(trail->TrailsRenderer().size(), 1u);
    EXPECT_TRUE(trail->TrailsRenderer()[0]->IsActiveAndEnabled());
    engine::Transform& point = *trail->GetTransform().Parent();
    EXPECT_EQ(point.Parent(), &ball.GetTransform());
    ExpectNear(trail->GetTransform().LocalPosition(), Vector3(0.0f));
}

TEST_F(BallTest, PlacingOnANewStageEndsTheFlightAndClearsTheTrail) {
    Ball& ball = Create();
    EffectHandler* trail = ball.CurrentTrail();
    ASSERT_NE(trail, nullptr);
    ASSERT_EQ(trail->TrailsRenderer().size(), 1u);
    ASSERT_NE(ball.BallPhysics(), nullptr);
    ball.Shot(Curve(Vector3(1, 0, 4), Vector3(0, 0, 8), 1.0f));
    EXPECT_EQ(shotCount, 1);
    EXPECT_EQ(ball.BallPhysics()->CurrentBallState(), BallState::BeziePhysicsUpdate);
    engine.RunPhysicsSteps(20);
    // Shows that the trail had really grown, so the zero count after the placing proves that it
    // was cleared.
    EXPECT_GT(trail->TrailsRenderer()[0]->PointCount(), 2u);

    const Vector3 start(0, settings.radius, 30);
    ball.SetBallOnNewStage(start, false, 3);
    EXPECT_EQ(ball.BallPhysics()->CurrentBallState(), BallState::PrepareShot);
    EXPECT_TRUE(ball.BallPhysics()->MainRigidbody()->IsKinematic());
    ExpectNear(ball.GetTransform().Position(), start);
    EXPECT_EQ(trail->TrailsRenderer()[0]->PointCount(), 0u);
    EXPECT_EQ(ball.CurrentTrail(), trail) << "the same trail, cleaned";
    engine.RunPhysicsSteps(5);
    // A waiting ball is kinematic, so stepping the physics must not let it fall or drift.
    ExpectNear(ball.BallPhysics()->MainRigidbody()->Position(), start);
}

// Fire needs both conditions: the last stage of three earns it, the last of two is too short a
// level, and a stage of five that is not the last does not count.
TEST_F(BallTest, TheLastStageOfALongLevelGetsTheFireTrailForGood) {
    struct Case {
        bool isLastStage;
        int stagesCount;
        bool fire;
    };
    for (const Case c : {Case{true, 3, true}, Case{true, 2, false}, Case{false, 5, false}}) {
        SCOPED_TRACE(testing::Message() << c.isLastStage << " of " << c.stagesCount);
        // Creating a ball reports a change in each pass, so the list is emptied to hold only this
        // case's events.
        trails.clear();
        Ball& ball = Create();
        EffectHandler* normal = ball.CurrentTrail();
        ASSERT_NE(normal, nullptr);
        ball.SetBallOnNewStage(Vector3(0, settings.radius, 0), c.isLastStage, c.stagesCount);
        EXPECT_EQ(ball.IsFire(), c.fire);
        if (!c.fire) {
            EXPECT_EQ(trails, std::vector<bool>{false});
            EXPECT_EQ(ball.CurrentTrail(), normal);
            engine::GameObject::DestroyImmediate(ball.GetGameObject());
            continue;
        }
        EXPECT_EQ(trails, (std::vector<bool>{false, true}));
        // The old trail is marked for destruction but its object can still be read here, which is
        // why the pointer is used before any frame runs.
        EXPECT_TRUE(normal->GetGameObject().IsDestroying());
        EffectHandler* fire = ball.CurrentTrail();
        ASSERT_NE(fire, nullptr);
        ASSERT_NE(fire, normal);
        ASSERT_FALSE(fire->ParticleSystemsList().empty());
        for (const auto& system : fire->ParticleSystemsList()) {
            EXPECT_TRUE(system->IsEmitting());
            EXPECT_TRUE(system->Settings().looping);
        }
        ASSERT_NE(fire->GetTransform().GetChild(2), nullptr) << "the waiting glow";
        engine::GameObject& waitingGlow = fire->GetTransform().GetChild(2)->Owner();
        EXPECT_TRUE(waitingGlow.ActiveSelf());

        ball.Shot(Curve(Vector3(0, 0, 4), Vector3(0, 0, 8)));
        EXPECT_FALSE(waitingGlow.ActiveSelf()) << "the third child goes off at the kick";
        // These arguments would not earn fire by themselves, so this shows that an earlier change
        // to fire is kept, with the same effect object.
        ball.SetBallOnNewStage(Vector3(0, settings.radius, 0), false, c.stagesCount);
        EXPECT_TRUE(ball.IsFire()) << "never back to the normal trail";
        EXPECT_EQ(ball.CurrentTrail(), fire);
        engine::GameObject::DestroyImmediate(ball.GetGameObject());
    }
}

TEST_F(BallTest, AKickFromTheExampleStagesBallStartScoresInItsGoal) {
    // The component types are registered and the pool exists before the stage is loaded and
    // instantiated.
    StageComponentTypes::Register();
    GameObject::Create("Pool").AddComponent<PoolManager>();
    engine::TemplateResult stageTemplate = resources.Load("Stages/Field/Field_Example");
    ASSERT_TRUE(stageTemplate) << stageTemplate.error;
    Stage* stage = stageTemplate.asset->Instantiate().GetComponent<Stage>();
    ASSERT_NE(stage, nullptr);
    int completed = 0;
    // Adds 1 only when the event comes from this stage, so another stage's completion would not
    // count.
    engine::Connection scored =
        Stage::OnStageCompleted.Subscribe([&](Stage& s) { completed += &s == stage; });

    Ball& ball = Create();
    stage->SetBall(&ball);
    ball.SetBallOnNewStage(stage->BallPosition(), true, 1);
    ExpectNear(ball.GetTransform().Position(), stage->BallPosition());
    EXPECT_FALSE(ball.IsFire()) << "a one-stage level is not long";
    ASSERT_FALSE(stage->FootballGoals().empty());

    // The kick is straight and ends one unit behind the goal, so the curve itself crosses the
    // goal. With a goal 10 units away the offsets are 5 and 11.
    const float toGoal = stage->FootballGoals()[0]->GetTransform().Position().z - stage->BallPosition().z;
    ball.Shot(Curve(Vector3(0, 0, toGoal * 0.5f), Vector3(0, 0, toGoal + 1.0f), 0.4f));
    ASSERT_TRUE(engine.RunUntil([&] { return completed > 0; }, 5.0f));
    // The wait ends at the first completion, so this catches a second one raised within the same
    // frame.
    EXPECT_EQ(completed, 1);
}
