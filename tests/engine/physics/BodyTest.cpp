/*
 * Checks rigid bodies through their public interface: switching from kinematic to dynamic, force
 * modes, constraints and drag, compound colliders, and repeatable simulation. The fixture supplies
 * the engine and world, and tests advance them in fixed steps, so expected values can be worked
 * out from the step length. The determinism test instead builds its own engine for each run, so
 * that no state carries over.
 */
#include "PhysicsFixture.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

#include <cstring>

using namespace engine;
using physics_test::ContactRecorder;
using physics_test::PhysicsFixture;

namespace {

class BodyTest : public PhysicsFixture {};

}

TEST_F(BodyTest, KinematicToDynamicKeepsPositionAndAppliesAnImpulseOnce) {
    Rigidbody& body = Ball("body", Vector3(1, 2, 3));
    body.SetIsKinematic(true);
    body.SetMass(2.0f);
    engine.RunPhysicsSteps(3);
    EXPECT_EQ(body.Position(), Vector3(1, 2, 3)) << "a kinematic body ignores gravity";
    body.GetTransform().SetPosition(Vector3(0, 5, 0));
    engine.RunPhysicsSteps(1);
    body.AddForce(Vector3(0, 0, 4), ForceMode::Impulse);
    EXPECT_EQ(body.Velocity(), Vector3(0.0f)) << "impulses do not move kinematic bodies";

    body.SetIsKinematic(false);
    EXPECT_EQ(body.Position(), Vector3(0, 5, 0));
    EXPECT_EQ(body.GetTransform().Position(), Vector3(0, 5, 0));
    body.AddForce(Vector3(0, 0, 4), ForceMode::Impulse);
    // An impulse of 4 on mass 2 gives 4 / 2 = 2 at once, before any step has run.
    EXPECT_NEAR(body.Velocity().z, 2.0f, 1e-5f) << "impulse / mass";
    const float dt = Time::FixedDeltaTime();
    engine.RunPhysicsSteps(10);
    EXPECT_NEAR(body.Velocity().z, 2.0f, 1e-4f) << "applied once";
    // Only the ten steps since the body became dynamic count; the earlier kinematic steps must
    // leave no gathered fall speed behind.
    EXPECT_NEAR(body.Velocity().y, -9.81f * 10 * dt, 1e-3f);
    EXPECT_NEAR(body.Position().z, 2.0f * 10 * dt, 1e-3f);
    EXPECT_NEAR(body.GetTransform().Position().z, body.Position().z, 1e-6f) << "the pose is written back";
}

TEST_F(BodyTest, ForceModesChangeVelocityAsSpecified) {
    Physics::SetGravity(Vector3(0.0f));
    const float dt = Time::FixedDeltaTime();
    // Force is divided by the mass and multiplied by the step, Acceleration skips the mass,
    // Impulse skips the step (8 / 4 = 2), and VelocityChange skips both and stays 8.
    struct Case {
        ForceMode mode;
        float expectedVelocity;
    };
    // Mass 4, vector 8 along x, one step.
    for (const Case& c : {Case{ForceMode::Force, 8.0f / 4.0f * dt}, Case{ForceMode::Acceleration, 8.0f * dt},
                          Case{ForceMode::Impulse, 2.0f}, Case{ForceMode::VelocityChange, 8.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody& body = Ball("body", Vector3(0));
        body.SetMass(4.0f);
        body.AddForce(Vector3(8, 0, 0), c.mode);
        engine.RunPhysicsSteps(1);
        EXPECT_NEAR(body.Velocity().x, c.expectedVelocity, 1e-4f);
        engine.RunPhysicsSteps(1);
        EXPECT_NEAR(body.Velocity().x, c.expectedVelocity, 1e-4f) << "nothing carries over to the next step";
        // Removed at once, because the next case puts its ball at the same spot and the two would
        // collide.
        GameObject::DestroyImmediate(body.GetGameObject());
    }

    Rigidbody& spun = Ball("spun", Vector3(0));
    spun.SetAngularDrag(0.0f);
    // The lever (1, 0, 0) crossed with the push (0, 0, 1) gives (0, -1, 0), hence the negative
    // turn about y.
    spun.AddForceAtPosition(Vector3(0, 0, 1), Vector3(1, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(spun.Velocity().z, 1.0f, 1e-5f);
    EXPECT_LT(spun.AngularVelocity().y, -0.1f) << "a push at the side also turns the body";

    Rigidbody& frozen = Ball("frozen", Vector3(5, 0, 0));
    frozen.SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    // The point is 1 above the centre, so this push would spin a free body. Freezing x and
    // rotation must remove just those parts and leave y at 3.
    frozen.AddForceAtPosition(Vector3(3, 3, 3), Vector3(5, 1, 0), ForceMode::VelocityChange);
    EXPECT_EQ(frozen.Velocity().x, 0.0f);
    EXPECT_NEAR(frozen.Velocity().y, 3.0f, 1e-5f);
    EXPECT_EQ(frozen.AngularVelocity(), Vector3(0.0f));

    Rigidbody& damped = Ball("damped", Vector3(-5, 0, 0));
    damped.SetDrag(2.0f);
    damped.SetVelocity(Vector3(10, 0, 0));
    engine.RunPhysicsSteps(1);
    // Drag divides the speed by 1 + drag * dt once per step instead of subtracting from it.
    EXPECT_NEAR(damped.Velocity().x, 10.0f / (1.0f + 2.0f * dt), 1e-3f);
}

TEST_F(BodyTest, ChildCollidersFormOneCompoundBodyThatReportsToTheBody) {
    Ground();
    GameObject& root = GameObject::Create("root");
    root.GetTransform().SetPosition(Vector3(0, 3, 0));
    root.AddComponent<SphereCollider>().SetRadius(0.25f);
    GameObject& leg = GameObject::Create("leg");
    leg.GetTransform().SetParent(&root.GetTransform(), false);
    leg.GetTransform().SetLocalPosition(Vector3(0, -1, 0));
    auto& legBox = leg.AddComponent<BoxCollider>();
    legBox.SetSize(Vector3(0.5f, 0.5f, 0.5f));
    // The body is added after both colliders exist, so it has to gather them from its own object
    // and from the child.
    Rigidbody& body = root.AddComponent<Rigidbody>();
    auto& recorder = root.AddComponent<ContactRecorder>();
    EXPECT_EQ(body.AttachedColliders().size(), 2u);
    EXPECT_EQ(legBox.AttachedRigidbody(), &body);

    engine.RunPhysicsSteps(100);
    ASSERT_GE(recorder.Contacts(), 1);
    EXPECT_EQ(recorder.entries.front().other, "ground");
    // The recorder sits on the root, yet the contact names the leg's box: events go to the body
    // while the collider that touched stays known.
    EXPECT_EQ(recorder.entries.front().collision.GetContact(0).thisCollider, &legBox);
    // The box is 0.5 high, so resting on ground whose top is at 0 puts its centre at 0.25, with
    // the root's sphere held 1 above.
    EXPECT_NEAR(leg.GetTransform().Position().y, 0.25f, 0.05f) << "the leg carries the body";

    // Without the body the colliders turn static where they are.
    GameObject::DestroyImmediate(body);
    EXPECT_EQ(legBox.AttachedRigidbody(), nullptr);
    const Vector3 before = leg.GetTransform().Position();
    engine.RunPhysicsSteps(10);
    EXPECT_EQ(leg.GetTransform().Position(), before);
    // The radius of 0.1 does not reach the ground 0.25 below, so the leg's box is the only hit
    // expected.
    const auto found = Physics::OverlapSphere(before, 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], &legBox);
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameSimulation) {
    // Each run gets a fresh engine and world, as a replay would.
    auto run = []() {
        Engine engine;
        engine.AddSystem<PhysicsWorld>();
        GameObject& ground = GameObject::Create("ground");
        ground.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
        ground.AddComponent<BoxCollider>().SetSize(Vector3(40, 1, 40));
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 12; ++i) {
            GameObject& go = GameObject::Create("b");
            // Columns 0.4 apart are narrower than the 0.6 wide shapes, so the falling bodies hit
            // each other. The many contacts make any difference in solving order show up.
            go.GetTransform().SetPosition(Vector3(static_cast<float>(i % 3) * 0.4f,
                                                  1.0f + static_cast<float>(i) * 0.7f,
                                                  static_cast<float>(i % 2) * 0.3f));
            if (i % 2) {
                go.AddComponent<SphereCollider>().SetRadius(0.3f);
            } else {
                go.AddComponent<BoxCollider>().SetSize(Vector3(0.6f));
            }
            bodies.push_back(&go.AddComponent<Rigidbody>());
        }
        // Each frame lasts one fixed step, which ties the amount of simulation to the frame count
        // and not to real time.
        engine.RunFrames(150, Time::FixedDeltaTime());
        std::vector<float> state;
        for (Rigidbody* b : bodies) {
            for (float v :
                 {b->Position().x, b->Position().y, b->Position().z, b->Rotation().w, b->Rotation().x}) {
                state.push_back(v);
            }
        }
        // Plain numbers are returned because the engine is local to the run, and the body pointers
        // must not be used after it is gone.
        return state;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes demands bit-identical results, with no tolerance for rounding.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}
