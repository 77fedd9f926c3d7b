#include "BallFixture.h"

#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "support/ExpectNear.h"

#include <string>
#include <vector>

using ball_test::BallFixture;
using engine::Vector3;
using test_support::ExpectNear;

namespace {

class TriggerRecorder : public engine::Component {
public:
    bool entered = false;
    void OnTriggerEnter(engine::Collider&) override { entered = true; }
};

class BallPhysicsTest : public BallFixture {
protected:
    BallPhysicsTest() { engine::Physics::SetGravity(Vector3(0.0f)); }

    // B(t) of the curve from p0 through p1 to p2, written out.
    static Vector3 Bezier(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t) {
        return (1 - t) * (1 - t) * p0 + 2 * t * (1 - t) * p1 + t * t * p2;
    }

    // Steps until the ball leaves the curve flight; false when it never does.
    bool StepUntilHandedOver(BallPhysics& ball, int maxSteps = 400) {
        for (int i = 0; i < maxSteps && ball.CurrentBallState() == BallState::BeziePhysicsUpdate; ++i) {
            engine.RunPhysicsSteps(1);
        }
        return ball.CurrentBallState() == BallState::EnginePhysics;
    }
};

}

TEST_F(BallPhysicsTest, FlightFollowsTheCurveAtTheGroundSpeedWithTheHeightProfile) {
    BallSettings settings = FlightSettings();
    settings.yOffsetCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    const Vector3 p0(1, 2, 3);
    BallPhysics& ball = MakeBall(p0, settings);
    const Vector3 p1 = p0 + Vector3(4, 0, 6);
    const Vector3 p2 = p0 + Vector3(0, 0, 12);
    ball.Shot(Curve(p1 - p0, p2 - p0, 1.5f));

    EXPECT_EQ(ball.CurrentBallState(), BallState::BeziePhysicsUpdate);
    EXPECT_TRUE(ball.MainRigidbody()->IsKinematic());
    ExpectNear(ball.StartBezieBallPosition(), p0);
    // The curve bends 4 units sideways over 12 forward: its horizontal length is about 13.0, so at
    // 10 units per second the flight takes about 1.3 s.
    EXPECT_NEAR(ball.NeededTime(), 1.30f, 0.03f);
    EXPECT_FLOAT_EQ(ball.NeededTime(), BezieCurve::HorizontalLength(p0, p1, p2, 0.02f) / 10.0f);

    const float h = engine::Time::FixedDeltaTime();
    Vector3 previous = p0;
    for (int n = 1; n <= 40; ++n) {
        engine.RunPhysicsSteps(1);
        // The n-th step moves the ball to the curve point of the time elapsed before it.
        const float s = (n - 1) * h / ball.NeededTime();
        Vector3 expected = Bezier(p0, p1, p2, s);
        expected.y = p0.y + 1.5f * s;
        SCOPED_TRACE(n);
        ExpectNear(ball.MainRigidbody()->Position(), expected, 1e-3f);
        ExpectNear(ball.Velocity(), (expected - previous) * 50.0f, 2e-2f);
        previous = expected;
    }
    EXPECT_EQ(ball.CurrentBallState(), BallState::BeziePhysicsUpdate);
}

TEST_F(BallPhysicsTest, CurveEndHandsOverAtTheEndPointWithTheLastStepAsImpulse) {
    const float mass = 2.0f;
    const float h = engine::Time::FixedDeltaTime();
    BallPhysics& ball = MakeBall(Vector3(0, 1, 0), FlightSettings(), mass);
    const Vector3 p2(2, 1, 8);
    ball.Shot(Curve(Vector3(-2, 0, 4), Vector3(2, 0, 8)));
    Vector3 before = ball.MainRigidbody()->Position();
    for (int i = 0; i < 200 && ball.CurrentBallState() == BallState::BeziePhysicsUpdate; ++i) {
        before = ball.MainRigidbody()->Position();
        engine.RunPhysicsSteps(1);
    }
    ASSERT_EQ(ball.CurrentBallState(), BallState::EnginePhysics);
    EXPECT_FLOAT_EQ(ball.CurrentTime(), ball.NeededTime());
    EXPECT_FALSE(ball.MainRigidbody()->IsKinematic());
    EXPECT_FALSE(ball.HasCustomStep());
    // The last curve step lands on the end point; the impulse is that step x speedCoefficient, so the
    // velocity is that over the mass, and the simulation carries the ball on in the same step.
    const Vector3 velocity = (p2 - before) * 50.0f / mass;
    EXPECT_GT(glm::length(velocity), 1.0f);
    ExpectNear(ball.Velocity(), velocity, 1e-3f);
    ExpectNear(ball.MainRigidbody()->Position(), p2 + velocity * h, 1e-3f);
    engine.RunPhysicsSteps(5);
    ExpectNear(ball.MainRigidbody()->Position(), p2 + velocity * 6.0f * h, 1e-3f);
}

TEST_F(BallPhysicsTest, ZeroLengthCurveHandsOverInTheFirstStep) {
    BallPhysics& ball = MakeBall(Vector3(0, 1, 0));
    ball.Shot(Curve(Vector3(0, 0, 0), Vector3(0, 3, 0)));
    EXPECT_EQ(ball.NeededTime(), 0.0f);
    engine.RunPhysicsSteps(1);
    EXPECT_EQ(ball.CurrentBallState(), BallState::EnginePhysics);
    ExpectNear(ball.MainRigidbody()->Position(), Vector3(0, 1, 0), 1e-4f);
    ExpectNear(ball.Velocity(), Vector3(0.0f), 1e-4f);
}

TEST_F(BallPhysicsTest, SolidColliderAheadHandsOverEarlyWithoutMovingAndIsReportedOnce) {
    BallPhysics& ball = MakeBall(Vector3(0, 1, 0));
    engine::BoxCollider& wall = Box("wall", Vector3(0, 1, 5), Vector3(2, 2, 0.5f));
    std::vector<std::string> contacts;
    engine::Connection listening = BallPhysics::OnBallCollided.Subscribe(
        [&](engine::Collider& other) { contacts.push_back(other.Name()); });

    ball.Shot(Curve(Vector3(0, 0, 5), Vector3(0, 0, 10)));
    Vector3 before(0.0f);
    for (int i = 0; i < 200 && ball.CurrentBallState() == BallState::BeziePhysicsUpdate; ++i) {
        before = ball.MainRigidbody()->Position();
        engine.RunPhysicsSteps(1);
    }
    ASSERT_EQ(ball.CurrentBallState(), BallState::EnginePhysics);
    // The sweep of the step from `before` met the wall, so the curve move was not made: the ball
    // stands within one step of the wall's face, and the impulse is the step not taken, scaled (its
    // target lay at the elapsed time, which did not advance).
    EXPECT_LT(before.z, 4.75f - RADIUS);
    EXPECT_GT(before.z, 4.75f - RADIUS - 0.25f);
    EXPECT_LT(ball.CurrentTime(), ball.NeededTime());
    const Vector3 target(0, 1, 10.0f * ball.CurrentTime() / ball.NeededTime());
    EXPECT_GT(target.z, 4.75f - RADIUS);
    ExpectNear(ball.Velocity(), (target - before) * 50.0f, 1e-3f);

    engine.RunPhysicsSteps(30);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0], wall.Name());
}

TEST_F(BallPhysicsTest, TriggersAndTheBezieLayerDoNotInterruptTheFlight) {
    struct Case {
        const char* name;
        bool trigger;
        int layer;
        bool body;
        bool kinematic;
        int contacts;
        bool triggered;
    };
    // The kinematic ball passes a static or kinematic solid on its layer, and its contact still counts.
    for (const Case c : {Case{"trigger", true, 0, false, false, 0, true},
                         Case{"static on bezie layer", false, BEZIE_LAYER, false, false, 1, false},
                         Case{"kinematic on bezie layer", false, BEZIE_LAYER, true, true, 1, false},
                         Case{"body on bezie layer", false, BEZIE_LAYER, true, false, 1, false}}) {
        SCOPED_TRACE(c.name);
        BallPhysics& ball = MakeBall(Vector3(0, 1, 0));
        engine::BoxCollider& box = Box(c.name, Vector3(0, 1, 5), Vector3(2, 2, 0.5f), c.layer);
        box.SetIsTrigger(c.trigger);
        if (c.body) {
            box.GetGameObject().AddComponent<engine::Rigidbody>().SetIsKinematic(c.kinematic);
        }
        auto& recorder = box.GetGameObject().AddComponent<TriggerRecorder>();
        int contacts = 0;
        engine::Connection listening =
            BallPhysics::OnBallCollided.Subscribe([&](engine::Collider&) { ++contacts; });
        ball.Shot(Curve(Vector3(0, 0, 5), Vector3(0, 0, 10)));
        ASSERT_TRUE(StepUntilHandedOver(ball));
        EXPECT_FLOAT_EQ(ball.CurrentTime(), ball.NeededTime()) << "flew the whole curve";
        EXPECT_GT(ball.MainRigidbody()->Position().z, 10.0f);
        EXPECT_EQ(contacts, c.contacts);
        EXPECT_EQ(recorder.entered, c.triggered);
        if (c.body && !c.kinematic) {
            EXPECT_GT(box.GetTransform().Position().z, 5.5f) << "pushed by the kinematic ball";
        }
        engine::GameObject::DestroyImmediate(ball.GetGameObject());
        engine::GameObject::DestroyImmediate(box.GetGameObject());
    }
}

TEST_F(BallPhysicsTest, StatesSwitchTheBodyAndThePlacementEndsAnyFlight) {
    BallPhysics& ball = MakeBall(Vector3(0, 1, 0));
    EXPECT_EQ(ball.CurrentBallState(), BallState::PrepareShot);
    EXPECT_TRUE(ball.MainRigidbody()->IsKinematic());
    EXPECT_FALSE(ball.HasCustomStep());

    ball.Shot(Curve(Vector3(0, 0, 5), Vector3(0, 0, 10)));
    engine.RunPhysicsSteps(10);
    const Vector3 flightVelocity = ball.Velocity();
    EXPECT_NEAR(flightVelocity.z, 10.0f, 0.1f) << "0.2 units per step x 50";

    ball.SetBallOnNewStage(Vector3(0, 1, 30));
    EXPECT_EQ(ball.CurrentBallState(), BallState::PrepareShot);
    EXPECT_TRUE(ball.MainRigidbody()->IsKinematic());
    EXPECT_FALSE(ball.HasCustomStep());
    engine.RunPhysicsSteps(3);
    ExpectNear(ball.MainRigidbody()->Position(), Vector3(0, 1, 30));

    // The next kick starts where the ball was put, even without a step in between.
    ball.SetBallOnNewStage(Vector3(0, 1, 40));
    ball.Shot(Curve(Vector3(0, 0, 5), Vector3(0, 0, 10)));
    ExpectNear(ball.StartBezieBallPosition(), Vector3(0, 1, 40));
    ExpectNear(ball.CurrentBezieCurveInfo().thirdPoint, Vector3(0, 1, 50));
    // The previous flight's value until the first step.
    ExpectNear(ball.Velocity(), flightVelocity, 1e-5f);

    ball.SetCurrentBallState(BallState::EnginePhysics);
    EXPECT_FALSE(ball.MainRigidbody()->IsKinematic());
    ball.SetCurrentBallState(BallState::EnginePhysics);
    EXPECT_FALSE(ball.HasCustomStep());
}

TEST_F(BallPhysicsTest, StopFiresOncePerFlightAndAStoppedBallMustMoveBeforeItsNextStop) {
    engine::Physics::SetGravity(Vector3(0, -9.81f, 0));
    Box("ground", Vector3(0, -0.5f, 0), Vector3(40, 1, 60), BEZIE_LAYER);
    BallPhysics& ball = MakeBall(Vector3(0, RADIUS, 0));
    ball.MainRigidbody()->SetDrag(1.5f);
    int stops = 0;
    engine::Connection listening = ball.OnBallStopped.Subscribe([&] { ++stops; });

    // A kick along the ground rolls, slows and stops: once.
    ball.Shot(Curve(Vector3(0, 0, 2), Vector3(0, 0, 4)));
    ASSERT_TRUE(StepUntilHandedOver(ball));
    EXPECT_FALSE(ball.IsBallStopped());
    ASSERT_TRUE(engine.RunUntil([&] { return stops > 0; }, 10.0f));
    EXPECT_TRUE(ball.IsBallStopped());
    EXPECT_LE(glm::length(ball.MainRigidbody()->Velocity()), BallPhysics::STOP_VELOCITY);
    EXPECT_TRUE(ball.MainRigidbody()->IsKinematic()) << "frozen where it lies";
    const Vector3 restingPlace = ball.MainRigidbody()->Position();
    EXPECT_GT(restingPlace.z, 4.0f);
    engine.RunFrames(60);
    EXPECT_EQ(stops, 1);
    ExpectNear(ball.MainRigidbody()->Position(), restingPlace, 1e-4f);

    // A flight that never exceeds the threshold after a stop raises nothing.
    ball.SetBallOnNewStage(Vector3(0, RADIUS, 0));
    ball.Shot(Curve(Vector3(0.0f), Vector3(0.0f)));
    engine.RunFrames(120);
    EXPECT_EQ(ball.CurrentBallState(), BallState::EnginePhysics);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(ball.IsBallStopped());

    // A real kick re-arms the test and stops once more.
    ball.SetBallOnNewStage(Vector3(0, RADIUS, 0));
    ball.Shot(Curve(Vector3(0, 0, 2), Vector3(0, 0, 4)));
    ASSERT_TRUE(StepUntilHandedOver(ball));
    engine.RunPhysicsSteps(1);
    EXPECT_FALSE(ball.IsBallStopped());
    ASSERT_TRUE(engine.RunUntil([&] { return stops > 1; }, 10.0f));
    engine.RunFrames(30);
    EXPECT_EQ(stops, 2);
}

TEST_F(BallPhysicsTest, KickedFromTheGroundTheBallReportsWhatItPassesButNotTheGroundItLayOn) {
    Box("ground", Vector3(0, -0.5f, 10), Vector3(10, 1, 30), BEZIE_LAYER);
    Box("wall", Vector3(0, RADIUS, 5), Vector3(2, 1, 0.5f), BEZIE_LAYER);
    BallPhysics& ball = MakeBall(Vector3(0, RADIUS, 0));
    std::vector<std::string> contacts;
    engine::Connection listening = BallPhysics::OnBallCollided.Subscribe(
        [&](engine::Collider& other) { contacts.push_back(other.Name()); });
    engine.RunPhysicsSteps(10);
    EXPECT_TRUE(contacts.empty()) << "put on the ground, waiting for the kick: " << contacts.front();

    ball.Shot(Curve(Vector3(0, 0, 5), Vector3(0, 0, 10)));
    ASSERT_TRUE(StepUntilHandedOver(ball));
    EXPECT_EQ(contacts, std::vector<std::string>{"wall"}) << "passed through on the ball's own layer";
}
