#include "characters/Bone.h"
#include "characters/Ragdoll.h"
#include "common/TagManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using engine::Vector3;
using test_support::ExpectNear;

namespace {

constexpr float MASS = 2.0f;
const Vector3 GRAVITY(0, -9.81f, 0);
// Pushes are read back through one step of float velocities.
constexpr float PUSH_TOLERANCE = 0.05f;

// Loose box bones floating in the air, so that one step after the hit each bone's change of velocity
// is exactly its push over its mass, plus gravity: pushes can be read back one by one.
class RagdollForceTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    RagdollSettings settings;
    Ragdoll* ragdoll = nullptr;
    Ragdoll* neighbour = nullptr;
    Bone* touched = nullptr;
    Bone* near = nullptr;
    Bone* far = nullptr;
    Bone* stranger = nullptr;

    RagdollForceTest() {
        settings.velocityForStart = 5.0f;
        settings.radiusHit = 1.0f;
        settings.forceCoefficientsBall = Vector3(2, 3, 30);
        settings.forceCoefficientsHuman = Vector3(1, 1, 1);
        settings.maxAdditionalForce = Vector3(50, 50, 50);
        settings.additionalForceCoefficientBall = Vector3(1, 2, 10);
        settings.additionalForceCoefficientHuman = Vector3(0.5f, 0.5f, 0.5f);
        ragdoll = &engine::GameObject::Create("Enemy").AddComponent<Ragdoll>();
        ragdoll->SetSettings(settings);
        // The contact point (the origin) lies inside `touched`; `near` is 0.3 from it, `far` outside
        // the hit radius, and `stranger` belongs to another, limp character but lies inside the radius.
        touched = &MakeBone("touched", Vector3(0, 0, 0));
        near = &MakeBone("near", Vector3(0.4f, 0, 0));
        far = &MakeBone("far", Vector3(3, 0, 0));
        stranger = &MakeBone("stranger", Vector3(0, 0.6f, 0));
        ragdoll->FillBones({touched, near, far});
        ragdoll->Play({});
        neighbour = &engine::GameObject::Create("Other").AddComponent<Ragdoll>();
        neighbour->SetSettings(settings);
        neighbour->SetStartRagdollOnStart(true);
        neighbour->FillBones({stranger});
        neighbour->Play({});
    }

    Bone& MakeBone(const std::string& name, const Vector3& position) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.SetTag(TagManager::CHARACTER);
        go.GetTransform().SetPosition(position);
        go.AddComponent<engine::BoxCollider>().SetSize(Vector3(0.2f));
        go.AddComponent<engine::Rigidbody>().SetMass(MASS);
        return go.AddComponent<Bone>();
    }

    // The push a bone received in the step just run, from its velocity and gravity.
    static Vector3 PushOf(const Bone& bone) {
        const float dt = engine::Time::FixedDeltaTime();
        return (bone.GetRigidbody()->Velocity() / dt - GRAVITY) * MASS;
    }
};

struct PushCase {
    const char* name;
    bool ballCollision;
    Vector3 velocity;
    Vector3 nearPush;
    Vector3 farPush;
    friend void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }
};

class RagdollPushTest : public RagdollForceTest, public ::testing::WithParamInterface<PushCase> {};

}

TEST_P(RagdollPushTest, PushesMatchTheHandComputation) {
    const PushCase& c = GetParam();
    touched->OnBoneCollision.Raise(Vector3(0, 0, 0), c.velocity, c.ballCollision);
    ASSERT_TRUE(ragdoll->InRagdoll());
    engine.RunPhysicsSteps(1);
    ExpectNear(PushOf(*touched), Vector3(0, 0, 0), PUSH_TOLERANCE);
    ExpectNear(PushOf(*near), c.nearPush, PUSH_TOLERANCE);
    ExpectNear(PushOf(*far), c.farPush, PUSH_TOLERANCE);
    ExpectNear(PushOf(*stranger), Vector3(0, 0, 0), PUSH_TOLERANCE);
    EXPECT_FALSE(neighbour->InRagdoll());
}

// With V = (10, -4, 20) and k = 0.3 for `near`: the ball's hit force (10·0.3·2, -4·0.3·3, 20·0.3·30)
// has its z limited from 180 to 100; the additional force (-10·1, -4·2, -20·10) its z from -200 to -50.
// A character's coefficients stay inside every limit. A hit straight down pushes the far bones down.
INSTANTIATE_TEST_SUITE_P(
    Cases, RagdollPushTest,
    ::testing::Values(PushCase{"Ball", true, {10, -4, 20}, {6, -3.6f, 100}, {-10, -8, -50}},
                      PushCase{"Character", false, {10, -4, 20}, {3, -1.2f, 6}, {-5, -2, -10}},
                      PushCase{"BallFromAbove", true, {0, -30, 0}, {0, -27, 0}, {0, -50, 0}}),
    [](const ::testing::TestParamInfo<PushCase>& param) { return std::string(param.param.name); });

TEST_F(RagdollForceTest, ContactSlowerThanTheStartVelocityChangesNothing) {
    touched->OnBoneCollision.Raise(Vector3(0, 0, 0), Vector3(0, 3, -3.99f), true);
    EXPECT_FALSE(ragdoll->InRagdoll());
    EXPECT_TRUE(near->GetRigidbody()->IsKinematic());
    near->OnBoneCollision.Raise(Vector3(0.4f, 0, 0), Vector3(0, 3, -4), true);
    EXPECT_TRUE(ragdoll->InRagdoll()) << "a velocity exactly as long as the threshold starts it";
}

TEST(RagdollForceLimits, EveryComponentKeepsItsSignAndStaysInsideItsAxisLimit) {
    const Vector3 limit(100, 100, 100);
    for (const Vector3& v : {Vector3(1e4f, -1e4f, 50), Vector3(-250, 99, -101), Vector3(0, 0, 0)}) {
        const Vector3 hit = Ragdoll::HitForce(v, 1.0f, Vector3(1, 1, 1), limit);
        const Vector3 extra = Ragdoll::AdditionalForce(v, Vector3(1, 1, 1), Vector3(20, 30, 40));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(std::fabs(hit[axis]), limit[axis]);
            EXPECT_LE(std::fabs(extra[axis]), Vector3(20, 30, 40)[axis]);
        }
        EXPECT_EQ(hit, glm::clamp(v, -limit, limit));
        EXPECT_EQ(extra, glm::clamp(Vector3(-v.x, v.y, -v.z), -Vector3(20, 30, 40), Vector3(20, 30, 40)));
    }
}
