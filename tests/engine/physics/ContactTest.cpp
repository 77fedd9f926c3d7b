/*
 * Steps a physics world by hand and checks which contact and trigger callbacks arrive, what they
 * carry and where the bodies end up. Each test builds its scene from the fixture's helpers,
 * attaches recorders or small components that act inside the physics step, runs a set number of
 * steps and then reads the results. A step lasts 0.02 s, so 50 steps make one second, and the
 * expected positions follow from that. Tests that repeat a scene in a loop destroy the moving
 * bodies at the end of each pass, so that nothing is left to touch in the next one.
 */
#include "PhysicsFixture.h"

#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

#include <algorithm>

using namespace engine;
using physics_test::ContactRecorder;
using physics_test::PhysicsFixture;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ContactTest : public PhysicsFixture {};

/// Moves its kinematic body along +x at a fixed speed in every physics step.
class Mover : public Component {
public:
    // Metres per second: 2.5 over a 0.02 s step moves the body 0.05 m, so 150 steps carry it 7.5
    // m.
    float speed = 2.5f;

protected:
    // Needs a Rigidbody on the same object. Each target is worked out from the body's present
    // position, so the moves add up without a stored start point.
    void FixedUpdate() override {
        Rigidbody* rb = GetGameObject().GetComponent<Rigidbody>();
        rb->MovePosition(rb->Position() + Vector3(speed * Time::FixedDeltaTime(), 0, 0));
    }
};

/// Destroys the other object at once from inside its contact callback.
class Destroyer : public Component {
public:
    int calls = 0;
    // Counts first, then destroys. The other object is gone when the call returns, so the
    // collision must not be used for anything after it.
    void OnCollisionEnter(const Collision& collision) override {
        ++calls;
        GameObject::DestroyImmediate(collision.collider->GetGameObject());
    }
};

/// Flies its kinematic ball along +z, looking one step ahead; when something solid lies ahead it
/// hands the ball to the simulation with an impulse carrying on its motion.
class Flight : public Component {
public:
    // Distance covered in one step rather than a speed: 0.2 m in 0.02 s is 10 m/s.
    float stepLength = 0.2f;
    // Set once and never cleared, so from the hand-over on FixedUpdate leaves the body to the
    // simulation.
    bool handedOver = false;

protected:
    void FixedUpdate() override {
        if (handedOver) {
            return;
        }
        Rigidbody* rb = GetGameObject().GetComponent<Rigidbody>();
        auto* own = GetGameObject().GetComponent<SphereCollider>();
        const Vector3 step(0, 0, stepLength);
        for (const RaycastHit& hit :
             Physics::SphereCastAll(rb->Position(), own->WorldRadius(), step, stepLength)) {
            // The sweep starts at the ball's own centre, so its own collider is among the hits and
            // would cause a hand-over in the very first step. Triggers are skipped because the
            // ball may fly through them.
            if (hit.collider != own && !hit.isTrigger) {
                handedOver = true;
                // The body turns dynamic before it gets the impulse that is to carry it. Speed
                // times mass as an impulse changes the velocity by 0.2 / 0.02 = 10 m/s whatever
                // the mass. The return skips MovePosition, so the step is not applied twice.
                rb->SetIsKinematic(false);
                rb->AddForce(step / Time::FixedDeltaTime() * rb->Mass(), ForceMode::Impulse);
                return;
            }
        }
        rb->MovePosition(rb->Position() + step);
    }
};

// The rebound limits are fractions of the drop height. An ideal bounce returns the square of the
// bounciness: 0.8 gives 0.64, inside 0.45 to 0.75, and 0.5 gives 0.25, inside 0.15 to 0.35.
struct BounceCase {
    float bounciness;
    float minRebound;
    float maxRebound;
};

}

TEST_F(ContactTest, DroppedBallBouncesByItsMaterialAndComesToRest) {
    const float drop = 2.0f;
    for (const BounceCase& c :
         {BounceCase{0.0f, 0.0f, 0.02f}, BounceCase{0.5f, 0.15f, 0.35f}, BounceCase{0.8f, 0.45f, 0.75f}}) {
        SCOPED_TRACE(c.bounciness);
        GameObject& ground = Ground();
        // The extra 0.5 is the ball's radius, so its underside, not its centre, starts 2 m above
        // the ground.
        Rigidbody& ball = Ball("ball", Vector3(0, 0.5f + drop, 0));
        PhysicMaterial bouncy;
        bouncy.bounciness = c.bounciness;
        // Maximum lets the ball's value count even where the ground's own bounciness is lower, so
        // the ground needs no material here.
        bouncy.bounceCombine = PhysicMaterialCombine::Maximum;
        ball.GetGameObject().GetComponent<SphereCollider>()->SetMaterial(bouncy);
        auto& recorder = ball.GetGameObject().AddComponent<ContactRecorder>();

        float rebound = 0.0f;
        // Negative means not at rest yet. The loop ends when this is set, or after 750 steps,
        // which is 15 s of simulated time.
        float restAfter = -1.0f;
        for (int i = 0; i < 50 * 15 && restAfter < 0.0f; ++i) {
            engine.RunPhysicsSteps(1);
            // Measures only between the first and second touch. Before the first one the ball is
            // still near its drop height, which would swamp the maximum. Taking off the radius
            // gives the height of the underside.
            if (recorder.Contacts() >= 1 && recorder.Contacts() < 2) {
                rebound = std::max(rebound, ball.Position().y - 0.5f);
            }
            // Low speed alone also fits the top of a bounce, where the velocity passes through
            // zero, so the centre must also be within 0.1 of its resting height of 0.5.
            if (recorder.Contacts() >= 1 && glm::length(ball.Velocity()) <= 1.0f &&
                ball.Velocity().y > -0.5f && ball.Position().y < 0.6f) {
                restAfter = static_cast<float>(i) * Time::FixedDeltaTime();
            }
        }
        EXPECT_GE(rebound, c.minRebound * drop);
        EXPECT_LE(rebound, c.maxRebound * drop);
        EXPECT_GE(restAfter, 0.0f) << "never came to rest";
        EXPECT_EQ(recorder.entries.front().other, "ground");
        if (c.bounciness == 0.0f) {
            EXPECT_EQ(recorder.Contacts(), 1) << "a ball that lands dead reports one touch";
        } else {
            EXPECT_GE(recorder.Contacts(), 2);
        }
        // The next case puts a ball and a ground in the same places, so both must go first. The
        // recorder reference ends with the ball.
        GameObject::DestroyImmediate(ball.GetGameObject());
        GameObject::DestroyImmediate(ground);
    }
}

TEST_F(ContactTest, HeadOnContactReportsPointNormalAndRelativeVelocity) {
    Physics::SetGravity(Vector3(0.0f));
    Rigidbody& a = Ball("a", Vector3(0, 0, 0));
    // Two radii of 0.5 with centres 0.995 apart overlap by 0.005 from the start, so the contact
    // belongs to the first step.
    Rigidbody& b = Ball("b", Vector3(0.995f, 0, 0));
    a.SetVelocity(Vector3(2, 0, 0));
    b.SetVelocity(Vector3(-3, 0, 0));
    auto& ra = a.GetGameObject().AddComponent<ContactRecorder>();
    auto& rb = b.GetGameObject().AddComponent<ContactRecorder>();
    engine.RunPhysicsSteps(5);

    ASSERT_EQ(ra.Contacts(), 1);
    ASSERT_EQ(rb.Contacts(), 1);
    const Collision& ca = ra.entries[0].collision;
    const Collision& cb = rb.entries[0].collision;
    EXPECT_EQ(ra.entries[0].step, 1);
    EXPECT_EQ(ca.rigidbody, &b);
    EXPECT_EQ(cb.rigidbody, &a);
    // Surfaces 5 mm into each other at x = 0.5 and 0.495 when the step begins; velocities as set,
    // read before the step.
    ASSERT_GE(ca.contactCount, 1);
    // Midway between the two surfaces: (0.5 + 0.495) / 2 = 0.4975.
    EXPECT_NEAR(ca.GetContact(0).point.x, 0.4975f, 1e-4f);
    EXPECT_NEAR(ca.GetContact(0).point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(ca.GetContact(0).separation, -0.005f, 1e-4f);
    // The normal points from the other object towards the one receiving the callback, so the two
    // sides see opposite signs.
    EXPECT_NEAR(ca.GetContact(0).normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(cb.GetContact(0).normal.x, 1.0f, 1e-4f);
    EXPECT_EQ(ca.GetContact(0).thisCollider, a.GetGameObject().GetComponent<Collider>());
    // The other body's velocity minus one's own: -3 - 2 = -5 for a, and 2 - (-3) = 5 for b.
    EXPECT_NEAR(ca.relativeVelocity.x, -5.0f, 1e-4f);
    EXPECT_NEAR(cb.relativeVelocity.x, 5.0f, 1e-4f);
    EXPECT_NEAR(glm::length(ca.relativeVelocity - Vector3(-5, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(ContactTest, KinematicSphereFiresTriggerOnceAndPushesDynamicBox) {
    Ground();
    GameObject& gate = GameObject::Create("gate");
    gate.GetTransform().SetPosition(Vector3(2, 0.5f, 0));
    gate.AddComponent<BoxCollider>().SetIsTrigger(true);
    auto& gateRecorder = gate.AddComponent<ContactRecorder>();

    // The near face is at x = 4.5, so the sphere of radius 0.5 meets it when its centre reaches 4,
    // after 1.6 s. The other 1.4 s of the run are spent pushing.
    Rigidbody& box = Box("box", Vector3(5, 0.5f, 0), Vector3(1, 1, 1));
    auto& boxRecorder = box.GetGameObject().AddComponent<ContactRecorder>();

    Rigidbody& sphere = Ball("sphere", Vector3(0, 0.5f, 0));
    sphere.SetIsKinematic(true);
    sphere.GetGameObject().AddComponent<Mover>();
    auto& sphereRecorder = sphere.GetGameObject().AddComponent<ContactRecorder>();

    engine.RunPhysicsSteps(50 * 3);

    // One entry although the sphere takes many steps to cross the gate: the callback marks the
    // start of an overlap, not each step of it.
    EXPECT_EQ(gateRecorder.Triggers(), 1);
    EXPECT_EQ(gateRecorder.entries.front().other, "sphere");
    EXPECT_EQ(sphereRecorder.Triggers(), 1);
    EXPECT_EQ(boxRecorder.Triggers(), 0);
    EXPECT_EQ(gateRecorder.Contacts(), 0) << "a trigger never reports solid contacts";
    EXPECT_NEAR(sphere.Position().x, 7.5f, 0.05f);
    // The sphere's front ends at x = 8, so a box still touching it has its centre near 8.5.
    EXPECT_GT(box.Position().x, 7.0f) << "the box was pushed ahead of the sphere";
    // Counted by name, because the box also rests on the ground and can have an entry for that.
    int boxHits = 0;
    for (const auto& e : boxRecorder.entries) {
        boxHits += (!e.trigger && e.other == "sphere") ? 1 : 0;
    }
    EXPECT_EQ(boxHits, 1);
    int sphereHits = 0;
    for (const auto& e : sphereRecorder.entries) {
        sphereHits += (!e.trigger && e.other == "box") ? 1 : 0;
    }
    EXPECT_EQ(sphereHits, 1);
    // The kinematic sphere resting on the ground is no contact: only pairs with a dynamic side report.
    for (const auto& e : sphereRecorder.entries) {
        EXPECT_NE(e.other, "ground");
    }
}

// No pair here has a dynamic side, so by default nothing is reported. Setting the option on the
// ball alone is enough for the wall and the post to be told too, and neither of them stops the
// ball.
TEST_F(ContactTest, KinematicBodyThatAsksForAllContactsReportsStaticAndKinematicSolidsItPasses) {
    Physics::SetGravity(Vector3(0.0f));
    for (const bool reportsAll : {false, true}) {
        SCOPED_TRACE(reportsAll);
        GameObject& wall = GameObject::Create("wall");
        wall.GetTransform().SetPosition(Vector3(2, 0, 0));
        wall.AddComponent<BoxCollider>().SetSize(Vector3(0.2f, 2, 2));
        auto& wallRecorder = wall.AddComponent<ContactRecorder>();
        Rigidbody& post = Box("post", Vector3(4, 0, 0), Vector3(0.2f, 2, 2));
        post.SetIsKinematic(true);
        auto& postRecorder = post.GetGameObject().AddComponent<ContactRecorder>();

        Rigidbody& ball = Ball("ball", Vector3(0, 0, 0), 0.25f);
        ball.SetIsKinematic(true);
        ball.SetReportsAllContacts(reportsAll);
        ball.GetGameObject().AddComponent<Mover>();
        auto& ballRecorder = ball.GetGameObject().AddComponent<ContactRecorder>();
        engine.RunPhysicsSteps(50 * 3);

        EXPECT_NEAR(ball.Position().x, 7.5f, 0.05f) << "passed through both";
        EXPECT_EQ(ballRecorder.Contacts(), reportsAll ? 2 : 0);
        EXPECT_EQ(wallRecorder.Contacts(), reportsAll ? 1 : 0);
        EXPECT_EQ(postRecorder.Contacts(), reportsAll ? 1 : 0);
        // The count is checked again because the expectation above does not end the test, and
        // front() needs an entry to read.
        if (reportsAll && wallRecorder.Contacts() == 1) {
            EXPECT_EQ(ballRecorder.entries.front().other, "wall");
            // Seen from the wall: the ball's 2.5 minus the wall's 0.
            EXPECT_NEAR(wallRecorder.entries.front().collision.relativeVelocity.x, 2.5f, 1e-3f);
        }
        for (GameObject* go : {&wall, &post.GetGameObject(), &ball.GetGameObject()}) {
            GameObject::DestroyImmediate(*go);
        }
    }
}

TEST_F(ContactTest, LayerMatrixFiltersContacts) {
    Ground().SetLayer(9);
    Rigidbody& ghost = Ball("ghost", Vector3(0, 2, 0));
    ghost.GetGameObject().SetLayer(8);
    auto& recorder = ghost.GetGameObject().AddComponent<ContactRecorder>();
    Physics::IgnoreLayerCollision(8, 9);
    // Set as (8, 9) and read as (9, 8), since a pair of layers has no order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    engine.RunPhysicsSteps(50);
    EXPECT_EQ(recorder.Contacts(), 0);
    // One second of free fall is about 4.9 m, which takes the centre from 2 to about -2.9, clear
    // of the slab's underside at -1.
    EXPECT_LT(ghost.Position().y, -1.0f) << "fell through the ignored ground";

    Physics::IgnoreLayerCollision(8, 9, false);
    // A new ball, since the ghost is already below the slab. It has 1.5 m to fall, about 0.55 s,
    // so it lands well within the 50 steps.
    Rigidbody& solid = Ball("solid", Vector3(3, 2, 0));
    solid.GetGameObject().SetLayer(8);
    auto& solidRecorder = solid.GetGameObject().AddComponent<ContactRecorder>();
    engine.RunPhysicsSteps(50);
    EXPECT_EQ(solidRecorder.Contacts(), 1);
    EXPECT_NEAR(solid.Position().y, 0.5f, 0.05f);

    // Moving an object to an ignored layer ends its contacts at the next step.
    Physics::IgnoreLayerCollision(10, 9);
    solid.GetGameObject().SetLayer(10);
    engine.RunPhysicsSteps(25);
    // Half a second of free fall is about 1.2 m, from 0.5 down to about -0.7.
    EXPECT_LT(solid.Position().y, 0.0f);
}

TEST_F(ContactTest, DestroyingAnObjectMidContactIsSafe) {
    Physics::SetGravity(Vector3(0.0f));
    Rigidbody& a = Ball("a", Vector3(0, 0, 0));
    Rigidbody& b = Ball("b", Vector3(0.995f, 0, 0));
    a.SetVelocity(Vector3(1, 0, 0));
    auto& destroyer = a.GetGameObject().AddComponent<Destroyer>();
    auto& bRecorder = b.GetGameObject().AddComponent<ContactRecorder>();
    // The Ref can still be asked about b after the step. The plain references b and bRecorder
    // point to a destroyed object by then and must not be used.
    Ref<GameObject> bRef(&b.GetGameObject());
    (void)bRecorder;
    engine.RunPhysicsSteps(1);
    EXPECT_EQ(destroyer.calls, 1);
    EXPECT_FALSE(bRef.IsValid());
    engine.RunPhysicsSteps(10);
    // Ten more steps add no call, so the pair ended with the destroyed object.
    EXPECT_EQ(destroyer.calls, 1);
    GameObject::DestroyImmediate(a.GetGameObject());

    // Deferred destruction of a body resting on the ground, and of the ground under a resting body.
    Physics::SetGravity(Vector3(0, -9.81f, 0));
    GameObject& ground = Ground();
    Rigidbody& resting = Box("resting", Vector3(0, 0.5f, 3), Vector3(1, 1, 1));
    // Stays on the ground when the first box is destroyed, so that it can lose the ground itself
    // later.
    Rigidbody& other = Box("other", Vector3(3, 0.5f, 3), Vector3(1, 1, 1));
    engine.RunPhysicsSteps(25);
    GameObject::Destroy(resting.GetGameObject());
    engine.RunPhysicsSteps(5);
    GameObject::Destroy(ground);
    engine.RunPhysicsSteps(25);
    EXPECT_LT(other.Position().y, -0.5f) << "the box falls once the ground is gone";
}

TEST_F(ContactTest, ContinuousCollisionStopsAFastBallAtAThinWall) {
    Physics::SetGravity(Vector3(0.0f));
    GameObject& wall = GameObject::Create("wall");
    wall.GetTransform().SetPosition(Vector3(0, 0, 5));
    wall.AddComponent<BoxCollider>().SetSize(Vector3(4, 4, 0.05f));
    // At 1.2 m per step the ball's centre goes from z = 4.8 to 6.0. With a radius of 0.1 it ends
    // at 4.9 before the wall and starts at 5.9 behind it, while the wall fills only 4.975 to
    // 5.025, so no step ends in an overlap.
    for (bool continuous : {false, true}) {
        SCOPED_TRACE(continuous);
        Rigidbody& ball = Ball("ball", Vector3(0, 0, 0), 0.1f);
        ball.SetContinuousCollision(continuous);
        ball.SetVelocity(Vector3(0, 0, 60));
        auto& recorder = ball.GetGameObject().AddComponent<ContactRecorder>();
        engine.RunPhysicsSteps(10);
        // 1.2 m per step jumps over the wall unless the motion is swept.
        EXPECT_EQ(ball.Position().z < 5.0f, continuous);
        EXPECT_EQ(recorder.Contacts(), continuous ? 1 : 0);
        GameObject::DestroyImmediate(ball.GetGameObject());
    }
}

TEST_F(ContactTest, BallRollsOnAMeshGroundAndABoxFittedToBounds) {
    GameObject& ground = GameObject::Create("meshGround");
    // Scaling stretches the mesh from 10 to 20 m each way from the centre, leaving its height at
    // 0.
    ground.GetTransform().SetLocalScale(Vector3(2, 1, 2));
    ASSERT_TRUE(ground.AddComponent<MeshCollider>().SetMesh(
        {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2}));
    GameObject& block = GameObject::Create("block");
    block.GetTransform().SetPosition(Vector3(8, 0, 0));
    // The bounds run from y = 0 to 1, so the collider's centre has to move up to 0.5; centred on
    // the object, the box would be half sunk in the ground.
    block.AddComponent<BoxCollider>().FitToBounds(
        Bounds::FromMinMax(Vector3(-0.5f, 0, -2), Vector3(0.5f, 1, 2)));

    Rigidbody& ball = Ball("ball", Vector3(0, 0.6f, 0));
    ball.SetVelocity(Vector3(6, 0, 0));
    auto& recorder = ball.GetGameObject().AddComponent<ContactRecorder>();
    engine.RunPhysicsSteps(100);
    ASSERT_GE(recorder.Contacts(), 2);
    EXPECT_EQ(recorder.entries[0].other, "meshGround");
    int blockHits = 0;
    for (const auto& e : recorder.entries) {
        blockHits += e.other == "block" ? 1 : 0;
    }
    EXPECT_EQ(blockHits, 1);
    // The fitted box spans x 7.5..8.5 in the world, so the ball stops with its centre at 7.
    EXPECT_NEAR(ball.Position().x, 7.0f, 0.05f);
    EXPECT_LT(ball.Position().y, 0.6f);
}

TEST_F(ContactTest, BallHandedOverBeforeAKinematicBoneHitsItAtItsFlightSpeed) {
    Physics::SetGravity(Vector3(0.0f));
    GameObject& boneObject = GameObject::Create("bone");
    boneObject.GetTransform().SetPosition(Vector3(0, 0, 5));
    // The capsule's front is at z = 4.8, so a ball of radius 0.11 touches it with its centre at
    // 4.69. From 4.6 a sweep of 0.2 reaches that, from 4.4 it does not, so the hand-over comes at
    // 4.6, after 23 steps of flight.
    boneObject.AddComponent<CapsuleCollider>().SetRadius(0.2f);
    Rigidbody& bone = boneObject.AddComponent<Rigidbody>();
    bone.SetIsKinematic(true);
    auto& boneRecorder = boneObject.AddComponent<ContactRecorder>();

    Rigidbody& ball = Ball("ball", Vector3(0, 0, 0), 0.11f);
    ball.SetIsKinematic(true);
    auto& flight = ball.GetGameObject().AddComponent<Flight>();
    auto& ballRecorder = ball.GetGameObject().AddComponent<ContactRecorder>();
    engine.RunPhysicsSteps(40);

    EXPECT_TRUE(flight.handedOver);
    ASSERT_EQ(boneRecorder.Contacts(), 1);
    ASSERT_EQ(ballRecorder.Contacts(), 1);
    // The ball flew at 0.2 m per 0.02 s step, and the hand-over impulse carried that on.
    const Collision& hit = boneRecorder.entries[0].collision;
    EXPECT_EQ(hit.rigidbody, &ball);
    // The bone stands still, so its side sees the ball's full 0.2 / 0.02 = 10 m/s, and the ball
    // sees the same with the sign turned.
    EXPECT_NEAR(hit.relativeVelocity.z, 10.0f, 1e-3f);
    EXPECT_NEAR(ballRecorder.entries[0].collision.relativeVelocity.z, -10.0f, 1e-3f);
    EXPECT_NEAR(hit.GetContact(0).point.z, 5.0f - 0.2f, 0.1f)
        << "at the bone's front, give or take one step's overlap";
    EXPECT_EQ(bone.Position(), Vector3(0, 0, 5)) << "a kinematic bone is not pushed";
}
