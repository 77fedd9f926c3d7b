/*
 * Exercises street obstacles: crates that burst, a snowman, a tree with ornaments, a hydrant, a
 * shoved ragdoll body and a car's turning wheels. Scenes come from JSON texts given to Build or
 * are put together object by object, and Throw supplies the balls and the bodies that must not
 * count as one. Some tests let physics report a real hit; others raise the part events or call the
 * handlers directly, which puts the speed exactly at a threshold. Results that depend on the
 * simulation, such as velocities, are read after a Step.
 */
#include "characters/BreakingObstacle.h"
#include "characters/BreakingObstaclePart.h"
#include "characters/Car.h"
#include "characters/ChristmasTree.h"
#include "characters/Equipment.h"
#include "characters/Hydrant.h"
#include "characters/PhysicsPart.h"
#include "characters/RagdollObstacle.h"
#include "characters/SnowMan.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/characters/ObstacleScene.h"

#include <fmt/format.h>

namespace obstacle_test {
namespace {

// Two kinematic crates side by side that break apart at 5 m/s; the snowman on the same object puts
// its puff of snow where the crates were hit.
constexpr const char* CRATES = R"({"name": "Crates",
  "components": [{"type": "BreakingObstacle", "minVelocityForBreak": 5,
                  "breakingParts": [{"ref": "Left", "component": "BreakingObstaclePart"},
                                    {"ref": "Right", "component": "BreakingObstaclePart"}]},
                 {"type": "SnowMan", "breakingObstacle": {"ref": "", "component": "BreakingObstacle"},
                  "snowDestroyEffectPrefab": null}],
  "children": [
    {"name": "Left", "transform": {"position": [-0.5, 0.5, 0]},
     "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true, "mass": 2},
                    {"type": "BreakingObstaclePart", "minOffset": [-4, 0, -1], "maxOffset": [4, 3, 1]}]},
    {"name": "Right", "transform": {"position": [0.5, 0.5, 0]},
     "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true, "mass": 2},
                    {"type": "BreakingObstaclePart", "minOffset": [-4, 0, -1], "maxOffset": [4, 3, 1]}]}]})";

// Builds the crates afresh for each test and records the point of every break, so a test can check
// both where the obstacle broke and how often.
class BreakingObstacleTest : public ObstacleScene {
protected:
    BreakingObstacleTest() {
        GameObject& root = Build(CRATES);
        obstacle = root.GetComponent<BreakingObstacle>();
        left = root.GetTransform().Find("Left")->Owner().GetComponent<BreakingObstaclePart>();
        right = root.GetTransform().Find("Right")->Owner().GetComponent<BreakingObstaclePart>();
        // The connection is kept in a member, so the subscription lasts as long as the fixture and
        // sees breaks from all throws of a test.
        breaks = obstacle->OnBreak.Subscribe([this](Vector3 at) { breakPoints.push_back(at); });
    }
    static engine::Rigidbody& BodyOf(BreakingObstaclePart& part) {
        return *part.GetGameObject().GetComponent<engine::Rigidbody>();
    }
    /// Throws a ball at the left crate from 2 m in front at `speed` and steps until it got there.
    void HitLeft(float speed, Kind kind = Kind::Ball) {
        engine::Rigidbody& ball = Throw(Vector3(-0.5f, 0.5f, -2.0f), Vector3(0, 0, speed), kind);
        // Stops once the ball is within 0.6 m of the crate's centre plane or has lost its forward
        // speed, whichever comes first; the 100 steps are only a limit. At 3 m/s and 1/50 s a step
        // covers 0.06 m, so the 1.4 m take about 24 steps.
        for (int i = 0; i < 100 && ball.GetTransform().Position().z < -0.6f && ball.Velocity().z > 0.0f;
             ++i) {
            Step();
        }
        // Two more steps leave time for the contact to happen and be reported, since the loop can
        // end just short of the crate.
        Step(2);
        // The ball is taken away so that the next throw meets the crates and not the previous
        // ball.
        GameObject::Destroy(ball.GetGameObject());
        Step();
    }

    // These point into the scene built by the constructor and are not owned here.
    BreakingObstacle* obstacle = nullptr;
    BreakingObstaclePart* left = nullptr;
    BreakingObstaclePart* right = nullptr;
    std::vector<Vector3> breakPoints;
    engine::Connection breaks;
};

TEST_F(BreakingObstacleTest, ASlowHitLeavesItWholeAndTheNextHardHitBreaksEveryPartOnce) {
    // The order of the throws matters: the slow hit at 3 m/s comes first, below the 5 m/s limit,
    // to show that the same part can still break later.
    HitLeft(3.0f);
    EXPECT_FALSE(obstacle->IsBreaking());
    EXPECT_FALSE(left->IsBreaking()) << "a slow hit does not use the part up";
    EXPECT_TRUE(BodyOf(*left).IsKinematic());

    // At 12 m/s the speed is well above the limit, so only the kind of body can keep the crates
    // whole.
    HitLeft(12.0f, Kind::PhysicsOnly);
    EXPECT_FALSE(obstacle->IsBreaking()) << "only the ball itself counts";

    HitLeft(12.0f);
    ASSERT_TRUE(obstacle->IsBreaking());
    EXPECT_TRUE(left->IsBreaking());
    EXPECT_TRUE(right->IsBreaking()) << "a hit on one part breaks them all";
    // Two parts break, yet the obstacle reports a single break.
    ASSERT_EQ(breakPoints.size(), 1u);
    EXPECT_NEAR(breakPoints[0].z, -0.5f, 0.25f) << "at the point of the contact";
    EXPECT_FALSE(BodyOf(*left).IsKinematic());
    EXPECT_FALSE(BodyOf(*right).IsKinematic());
    // Only the directions are compared. A dot product below 0.999 means they differ by more than
    // about 2.6 degrees.
    const Vector3 a = glm::normalize(BodyOf(*left).Velocity());
    const Vector3 b = glm::normalize(BodyOf(*right).Velocity());
    EXPECT_LT(glm::dot(a, b), 0.999f) << "each part flies off with its own random offset";

    HitLeft(20.0f);
    EXPECT_EQ(breakPoints.size(), 1u) << "a broken obstacle breaks once";
}

TEST_F(BreakingObstacleTest, APartFliesAlongTheForcePlusItsOffsetWithTheForcesOwnStrength) {
    struct Case {
        const char* name;
        Vector3 minOffset;
        Vector3 maxOffset;
        Vector3 force;
        Vector3 expected;
    };
    // Mass 2, pushed through its centre: velocity change = impulse / 2.
    const std::vector<Case> cases{
        {"no offset", Vector3(0), Vector3(0), Vector3(0, 0, 10), Vector3(0, 0, 2.5f)},
        {"offset turns it", Vector3(10, 0, -10), Vector3(10, 0, -10), Vector3(0, 0, 10), Vector3(2.5f, 0, 0)},
        {"offset cancels it", Vector3(0, 0, -10), Vector3(0, 0, -10), Vector3(0, 0, 10), Vector3(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = GameObject::Create(c.name);
        go.AddComponent<engine::BoxCollider>();
        engine::Rigidbody& body = go.AddComponent<engine::Rigidbody>();
        body.SetIsKinematic(true);
        // Without gravity the step after the break adds nothing to the push.
        body.SetUseGravity(false);
        body.SetMass(2.0f);
        BreakingObstaclePart& part = go.AddComponent<BreakingObstaclePart>();
        part.minOffset = c.minOffset;
        part.maxOffset = c.maxOffset;
        part.forceCoefficient = 0.5f;
        // The index is the distance from the start of the vector, which works only because the
        // loop variable is a reference. It places the parts at x = 0, 5 and 10, high above the
        // fixture's crates, so none of them touch.
        go.GetTransform().SetPosition(Vector3(static_cast<float>(&c - cases.data()) * 5.0f, 20, 0));
        Step();
        part.Break(c.force, go.GetTransform().Position());
        EXPECT_TRUE(part.IsBreaking());
        // The push shows up in the body's velocity only once physics has stepped.
        Step();
        EXPECT_FALSE(body.IsKinematic());
        EXPECT_NEAR(glm::length(body.Velocity() - c.expected), 0.0f, 1e-3f);
    }
}

// Raises the part's collision event by hand, so the hit has exactly the wanted speed and point;
// the break then passes from the part through the obstacle to the snowman.
TEST_F(BreakingObstacleTest, TheSnowmanLeavesItsSnowWhereItWasHit) {
    auto effect = engine::Template::ParseText(R"({"name": "SnowPuff"})", "puff.prefab", log.errors);
    SnowMan& snowMan = *obstacle->GetGameObject().GetComponent<SnowMan>();
    // The scene text leaves this effect null, so the test supplies one.
    snowMan.snowDestroyEffectPrefab = effect;
    // The old child count doubles as the index of the puff, which is added as the last child.
    const std::size_t before = snowMan.GetTransform().ChildCount();
    left->OnCollide.Raise(Vector3(0, 0, 4.9f), Vector3(-0.5f, 0.6f, -0.5f));
    EXPECT_EQ(snowMan.GetTransform().ChildCount(), before) << "below the threshold nothing breaks";
    left->OnCollide.Raise(Vector3(0, 0, 5.0f), Vector3(-0.5f, 0.6f, -0.5f));
    ASSERT_EQ(snowMan.GetTransform().ChildCount(), before + 1) << "the threshold itself breaks it";
    engine::Transform& puff = *snowMan.GetTransform().GetChild(before);
    EXPECT_EQ(puff.Owner().Name(), "SnowPuff");
    EXPECT_EQ(puff.Position(), Vector3(-0.5f, 0.6f, -0.5f));
}

// Adds nothing to the scene, so these tests start without the crates.
class SmallObstacleTest : public ObstacleScene {};

// A tree whose trunk reports contacts and whose crown reports the ball flying through it; two
// ornaments hang on it, each on its own kinematic body. Breaks at 3 m/s.
constexpr const char* TREE = R"({"name": "Tree",
  "components": [{"type": "ChristmasTree", "minVelocityForBreak": 3,
                  "equipments": [{"ref": "Star", "component": "Equipment"}, {"ref": "Bauble", "component": "Equipment"}],
                  "collisionParts": [{"ref": "Trunk", "component": "PhysicsPart"}],
                  "triggerParts": [{"ref": "Crown", "component": "PhysicsPart"}]}],
  "children": [
    {"name": "Trunk", "components": [{"type": "BoxCollider"}, {"type": "PhysicsPart"}]},
    {"name": "Crown", "transform": {"position": [0, 2, 0]},
     "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "PhysicsPart"}]},
    {"name": "Star", "transform": {"position": [0, 3, 0]},
     "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": "Rigidbody", "isKinematic": true},
                    {"type": "Equipment", "forceCoefficient": 0.1}]},
    {"name": "Bauble", "transform": {"position": [0.4, 2, 0]},
     "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": "Rigidbody", "isKinematic": true},
                    {"type": "Equipment", "forceCoefficient": 0.1}]}]})";

// Contacts break the tree from the threshold upwards, the crown only above it: at exactly 3 m/s
// the trunk sheds the ornaments and the crown does not.
TEST_F(SmallObstacleTest, TheTreeShedsItsOrnamentsAtTheContactThresholdButOnlyAboveItThroughTheCrown) {
    struct Case {
        const char* name;
        bool trigger;
        float speed;
        bool breaks;
    };
    const std::vector<Case> cases{
        {"contact below", false, 2.9f, false},
        {"contact at", false, 3.0f, true},
        {"trigger at", true, 3.0f, false},
        {"trigger above", true, 3.01f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& root = Build(TREE);
        ChristmasTree& tree = *root.GetComponent<ChristmasTree>();
        // The ball is created far from the tree, so no real hit interferes. Its velocity still
        // matters: the trigger event passes only the collider, so the speed has to come from the
        // ball, while the contact event carries its own.
        engine::Rigidbody& ball = Throw(Vector3(20, 20, 20), Vector3(c.speed, 0, 0));
        auto& ballCollider = *ball.GetGameObject().GetComponent<engine::SphereCollider>();
        PhysicsPart& trunk = *root.GetTransform().Find("Trunk")->Owner().GetComponent<PhysicsPart>();
        PhysicsPart& crown = *root.GetTransform().Find("Crown")->Owner().GetComponent<PhysicsPart>();
        // Raising the event twice checks that a repeat changes nothing: a weak hit does not add up
        // to a break, and a broken tree stays broken.
        for (int twice = 0; twice < 2; ++twice) {
            if (c.trigger) {
                crown.OnTrigger.Raise(ballCollider);
            } else {
                trunk.OnCollision.Raise(
                    ContactWith(ballCollider, Vector3(c.speed, 0, 0), Vector3(0, 0.5f, 0)));
            }
        }
        EXPECT_EQ(tree.IsBreaking(), c.breaks);
        for (Equipment* ornament : root.GetComponentsInChildren<Equipment>()) {
            EXPECT_EQ(ornament->WasBreak(), c.breaks) << ornament->Name();
            // An ornament hangs on a kinematic body and is handed to physics only when it is shed.
            EXPECT_EQ(ornament->GetGameObject().GetComponent<engine::Rigidbody>()->IsKinematic(), !c.breaks);
        }
        GameObject::Destroy(root);
        GameObject::Destroy(ball.GetGameObject());
        Step();
    }
}

TEST_F(SmallObstacleTest, TheHydrantSpraysOnceBesideItselfOnTheFirstBallStrike) {
    auto water = engine::Template::ParseText(R"({"name": "Water"})", "water.prefab", log.errors);
    // The hydrant gets a parent because the spray is expected beside it, as a child of the same
    // object.
    GameObject& street = GameObject::Create("Street");
    GameObject& go = GameObject::Create("Hydrant");
    go.GetTransform().SetParent(&street.GetTransform(), false);
    go.GetTransform().SetPosition(Vector3(2, 0, 7));
    go.AddComponent<engine::BoxCollider>();
    Hydrant& hydrant = go.AddComponent<Hydrant>();
    hydrant.waterEffectPrefab = water;
    engine::Rigidbody& stranger = Throw(Vector3(9, 9, 9), Vector3(0), Kind::Plain);
    auto& strangerCollider = *stranger.GetGameObject().GetComponent<engine::SphereCollider>();
    // The stranger strikes first and with the same contact as the ball, so it must neither start
    // the spray nor use it up.
    hydrant.OnCollisionEnter(ContactWith(strangerCollider, Vector3(5, 0, 0), Vector3(2, 0.5f, 7)));
    EXPECT_FALSE(hydrant.IsEffectPlayed());

    auto& ball = *Throw(Vector3(9, 9, 9), Vector3(0)).GetGameObject().GetComponent<engine::SphereCollider>();
    hydrant.OnCollisionEnter(ContactWith(ball, Vector3(5, 0, 0), Vector3(2, 0.5f, 7)));
    // A second strike must not add another spray.
    hydrant.OnCollisionEnter(ContactWith(ball, Vector3(5, 0, 0), Vector3(2, 0.5f, 7)));
    EXPECT_TRUE(hydrant.IsEffectPlayed());
    ASSERT_EQ(street.GetTransform().ChildCount(), 2u) << "one spray, under the hydrant's parent";
    // Child 0 is the hydrant itself, so the spray is child 1.
    engine::Transform& spray = *street.GetTransform().GetChild(1);
    EXPECT_EQ(spray.Owner().Name(), "Water");
    // The spray stands at the hydrant's own position and not at the contact point, which is half a
    // metre higher.
    EXPECT_EQ(spray.Position(), Vector3(2, 0, 7));
}

TEST_F(SmallObstacleTest, TheRagdollObstacleIsShovedAlongTheBallOnceForOneStep) {
    GameObject& go = GameObject::Create("Cone");
    go.GetTransform().SetPosition(Vector3(0, 30, 0));
    go.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
    engine::Rigidbody& body = go.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    body.SetMass(2.0f);
    RagdollObstacle& obstacle = go.AddComponent<RagdollObstacle>();
    obstacle.forceCoefficient = 4.0f;
    Step();
    engine::Rigidbody& ball = Throw(Vector3(9, 9, 9), Vector3(3, 0, 4));
    auto& ballCollider = *ball.GetGameObject().GetComponent<engine::SphereCollider>();
    // Both calls come before the next step, so a second shove would double the velocity checked
    // below.
    obstacle.OnTriggerEnter(ballCollider);
    obstacle.OnTriggerEnter(ballCollider);
    EXPECT_FALSE(obstacle.IsRagdollAvailable());
    Step();
    // A force of velocity × 4 on 2 kg for one 1/50 s step.
    const Vector3 expected = Vector3(3, 0, 4) * 4.0f / 2.0f * engine::Time::FixedDeltaTime();
    EXPECT_NEAR(glm::length(body.Velocity() - expected), 0.0f, 1e-4f);
    Step(5);
    EXPECT_NEAR(glm::length(body.Velocity() - expected), 0.0f, 1e-4f) << "the force lasts one step";
}

TEST_F(SmallObstacleTest, CarWheelsRollForwardWhenTheCarMovesTheWayItFaces) {
    struct Case {
        const char* name;
        float yaw;
        Vector3 move;
        float turn;
    };
    // Speed 90 degrees per metre; the model faces its local -x.
    const std::vector<Case> cases{
        {"standing still", 0, Vector3(0), 0},
        {"forward along -x", 0, Vector3(-0.1f, 0, 0), 9},
        {"backward along +x", 0, Vector3(0.1f, 0, 0), -9},
        {"forward along +z when turned 90", 90, Vector3(0, 0, 0.1f), 9},
        {"drifting sideways towards +z counts as forward", 0, Vector3(-0.08f, 0, 0.06f), 9},
        {"drifting sideways towards -z counts as backward", 0, Vector3(-0.08f, 0, -0.06f), -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = GameObject::Create("Car");
        go.GetTransform().SetEulerAngles(Vector3(0, c.yaw, 0));
        GameObject& wheel = GameObject::Create("Wheel");
        wheel.GetTransform().SetParent(&go.GetTransform(), false);
        Car& car = go.AddComponent<Car>();
        car.wheels = {engine::Ref<GameObject>(&wheel)};
        car.speedCoefficient = 90.0f;
        // This step comes before the move so that the car has a position to measure from; the step
        // after it turns the wheel by the distance between the two.
        Step();
        go.GetTransform().Translate(c.move);
        Step();
        // The wheel starts unrotated under the car, so its local rotation is the roll alone, about
        // z, whatever the car's yaw.
        EXPECT_LT(
            engine::AngleBetween(wheel.GetTransform().LocalRotation(), engine::EulerDegrees(0, 0, c.turn)),
            0.05f);
        // The car must remember the new position, or the next step would count the same move
        // again.
        EXPECT_EQ(car.LastPosition(), go.GetTransform().Position());
        GameObject::Destroy(go);
    }
}

}
}
