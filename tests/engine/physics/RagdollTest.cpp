/*
 * Drops a jointed ragdoll from just above the ground, tips it over with a shove and follows it
 * through 400 physics steps. Build records how each bone sits relative to its parent before a step
 * has run, and the test measures later swing and twist against that record, so it has to be called
 * while the bodies are still in their built pose. The step loop keeps running maxima, which are
 * checked once at the end together with the final poses.
 */
#include "PhysicsFixture.h"

#include "engine/physics/CharacterJoint.h"
#include "support/TestRagdoll.h"

#include <cmath>

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

// Read by bone index: entry i holds the name, anchor and limits for bone i, so BuildRagdoll has to
// return the bones in the order of this table.
const auto& PARTS = test_support::RAGDOLL_PARTS;

struct Bone {
    Rigidbody* body;
    CharacterJoint* joint;
    // The body's rotation seen from its parent at build time. It stays the identity for a bone
    // without a joint.
    Quaternion restRelative;
    Vector3 anchorInParent;
};

class RagdollTest : public PhysicsFixture {
protected:
    std::vector<Bone> Build(const Vector3& origin) {
        std::vector<Bone> bones;
        for (const test_support::RagdollBone& built : test_support::BuildRagdoll(origin)) {
            Quaternion rest(1, 0, 0, 0);
            Vector3 anchorInParent(0.0f);
            if (built.joint) {
                // The bone being handled is pushed at the end of the loop body, so the current
                // size of the vector is its index.
                const test_support::RagdollPart& part = PARTS[bones.size()];
                EXPECT_TRUE(built.joint->IsConnected()) << part.name;
                const Rigidbody* parent = built.joint->ConnectedBody();
                rest = glm::inverse(parent->Rotation()) * built.body->Rotation();
                // Takes the anchor out to world space and then into the parent's frame using
                // rotation and position alone, without scale. The closing anchor check rebuilds
                // the world point the same way.
                anchorInParent =
                    glm::inverse(parent->Rotation()) *
                    (built.body->GetTransform().TransformPoint(part.anchor) - parent->Position());
            }
            bones.push_back({built.body, built.joint, rest, anchorInParent});
        }
        return bones;
    }
};

}

TEST_F(RagdollTest, RagdollFallsStaysInItsLimitsAndComesToRestWithoutExploding) {
    Ground();
    const Vector3 origin(0, 0.5f, 0);
    std::vector<Bone> bones = Build(origin);
    // A push at the chest topples it; the head starts turning.
    bones[1].body->AddForce(Vector3(0, 0, 1.5f), ForceMode::VelocityChange);
    bones[2].body->SetAngularVelocity(Vector3(0, 1, 0));

    float fastest = 0.0f;
    float worstSwing = 0.0f;
    float worstTwist = 0.0f;
    float restingSwing = 0.0f;
    float restingTwist = 0.0f;
    for (int step = 0; step < 50 * 8; ++step) {
        engine.RunPhysicsSteps(1);
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const Bone& bone = bones[i];
            fastest = std::max(fastest, glm::length(bone.body->Velocity()));
            if (!bone.joint) {
                continue;
            }
            const test_support::RagdollPart& part = PARTS[i];
            const Quaternion relative =
                glm::inverse(bone.joint->ConnectedBody()->Rotation()) * bone.body->Rotation();
            // What is left after undoing the rest pose: the identity while the joint keeps its
            // built angle, whatever the ragdoll does as a whole.
            const Quaternion delta = glm::inverse(bone.restRelative) * relative;
            const Vector3 axis = glm::normalize(bone.joint->Axis());
            // Swing is how far the joint axis itself has tilted; turning about the axis leaves it
            // at 0. Without the clamp, a dot product rounded to just over 1 would make acos return
            // NaN, which std::max would then silently drop.
            const float swing =
                glm::degrees(std::acos(std::clamp(glm::dot(delta * axis, axis), -1.0f, 1.0f)));
            const float along = glm::dot(Vector3(delta.x, delta.y, delta.z), axis);
            // Twist is the share of the rotation about the axis. A pure 40 degree twist gives
            // along = sin 20 and w = cos 20, hence 2 * 20 = 40. The absolute values give a
            // quaternion and its negation the same angle.
            float twist = glm::degrees(2.0f * std::atan2(std::fabs(along), std::fabs(delta.w)));
            worstSwing = std::max(worstSwing, swing - part.swing);
            worstTwist = std::max(worstTwist, twist - part.twist);
            // From step 300 on the body counts as resting, so the last 100 steps must meet the far
            // tighter bound of 2 degrees.
            if (step >= 50 * 6) {
                restingSwing = std::max(restingSwing, swing - part.swing);
                restingTwist = std::max(restingTwist, twist - part.twist);
            }
        }
    }
    EXPECT_LT(fastest, 15.0f) << "nothing was flung away";
    // Limits are enforced softly (Bullet corrects a share of the error per step): the landing may
    // push a thin limb past its limit for a few steps, after which the joint is pulled back inside.
    EXPECT_LT(worstSwing, 30.0f);
    EXPECT_LT(worstTwist, 30.0f);
    EXPECT_LT(restingSwing, 2.0f);
    EXPECT_LT(restingTwist, 2.0f);
    for (std::size_t i = 0; i < bones.size(); ++i) {
        SCOPED_TRACE(PARTS[i].name);
        const Vector3 p = bones[i].body->Position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_LT(glm::length(bones[i].body->Velocity()), 0.2f);
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, 0.6f) << "lies on the ground";
        EXPECT_LT(glm::length(Vector3(p.x, 0, p.z)), 3.0f);
        EXPECT_NEAR(glm::length(bones[i].body->GetTransform().Position() - p), 0.0f, 1e-4f)
            << "nested bones write their poses back in parent order";
        if (bones[i].joint) {
            // The joint keeps the two anchors together.
            const Vector3 here = bones[i].body->GetTransform().TransformPoint(PARTS[i].anchor);
            const Rigidbody* parent = bones[i].joint->ConnectedBody();
            const Vector3 there = parent->Position() + parent->Rotation() * bones[i].anchorInParent;
            EXPECT_LT(glm::length(here - there), 0.05f);
        }
    }
}
