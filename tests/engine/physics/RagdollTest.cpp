#include "PhysicsFixture.h"

#include "engine/physics/CharacterJoint.h"

#include <cmath>

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

struct BonePart {
    const char* name;
    int parent;
    Vector3 position;
    CapsuleCollider::Direction direction;
    float radius;
    float height;
    float mass;
    Vector3 anchor;
    float twist;
    float swing;
};

using Dir = CapsuleCollider::Direction;

// A standing figure of 11 capsules; anchors sit at the end of each bone that meets its parent.
const BonePart BONES[] = {
    {"pelvis", -1, {0, 1.0f, 0}, Dir::X, 0.15f, 0.45f, 3.0f, {0, 0, 0}, 0, 0},
    {"spine", 0, {0, 1.35f, 0}, Dir::Y, 0.15f, 0.5f, 3.0f, {0, -0.25f, 0}, 15, 30},
    {"head", 1, {0, 1.8f, 0}, Dir::Y, 0.12f, 0.3f, 1.0f, {0, -0.15f, 0}, 40, 30},
    {"leftArm", 1, {-0.4f, 1.5f, 0}, Dir::X, 0.07f, 0.4f, 1.0f, {0.2f, 0, 0}, 30, 60},
    {"leftElbow", 3, {-0.8f, 1.5f, 0}, Dir::X, 0.06f, 0.4f, 0.8f, {0.2f, 0, 0}, 20, 45},
    {"rightArm", 1, {0.4f, 1.5f, 0}, Dir::X, 0.07f, 0.4f, 1.0f, {-0.2f, 0, 0}, 30, 60},
    {"rightElbow", 5, {0.8f, 1.5f, 0}, Dir::X, 0.06f, 0.4f, 0.8f, {-0.2f, 0, 0}, 20, 45},
    {"leftHips", 0, {-0.12f, 0.6f, 0}, Dir::Y, 0.08f, 0.5f, 2.0f, {0, 0.25f, 0}, 20, 50},
    {"leftKnee", 7, {-0.12f, 0.2f, 0}, Dir::Y, 0.07f, 0.4f, 1.5f, {0, 0.2f, 0}, 20, 45},
    {"rightHips", 0, {0.12f, 0.6f, 0}, Dir::Y, 0.08f, 0.5f, 2.0f, {0, 0.25f, 0}, 20, 50},
    {"rightKnee", 9, {0.12f, 0.2f, 0}, Dir::Y, 0.07f, 0.4f, 1.5f, {0, 0.2f, 0}, 20, 45},
};

struct Bone {
    Rigidbody* body;
    CharacterJoint* joint;
    Quaternion restRelative;
    Vector3 anchorInParent;
};

class RagdollTest : public PhysicsFixture {
protected:
    std::vector<Bone> Build(const Vector3& origin) {
        std::vector<Bone> bones;
        for (const BonePart& part : BONES) {
            GameObject& go = GameObject::Create(part.name);
            if (part.parent >= 0) {
                go.GetTransform().SetParent(
                    &bones[static_cast<std::size_t>(part.parent)].body->GetTransform());
            }
            go.GetTransform().SetPosition(origin + part.position);
            auto& capsule = go.AddComponent<CapsuleCollider>();
            capsule.SetDirection(part.direction);
            capsule.SetRadius(part.radius);
            capsule.SetHeight(part.height);
            Rigidbody& body = go.AddComponent<Rigidbody>();
            body.SetMass(part.mass);
            CharacterJoint* joint = nullptr;
            Quaternion rest(1, 0, 0, 0);
            Vector3 anchorInParent(0.0f);
            if (part.parent >= 0) {
                Rigidbody* parent = bones[static_cast<std::size_t>(part.parent)].body;
                joint = &go.AddComponent<CharacterJoint>();
                joint->SetAnchor(part.anchor);
                Vector3 axis(0.0f);
                axis[static_cast<int>(part.direction)] = 1.0f;
                joint->SetAxis(axis);
                joint->SetSwingAxis(part.direction == Dir::Y ? Vector3(0, 0, 1) : Vector3(0, 1, 0));
                joint->SetTwistLimits(-part.twist, part.twist);
                joint->SetSwingLimits(part.swing, part.swing);
                joint->SetConnectedBody(parent);
                EXPECT_TRUE(joint->IsConnected()) << part.name;
                rest = glm::inverse(parent->Rotation()) * body.Rotation();
                anchorInParent = glm::inverse(parent->Rotation()) *
                                 (go.GetTransform().TransformPoint(part.anchor) - parent->Position());
            }
            bones.push_back({&body, joint, rest, anchorInParent});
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
            const BonePart& part = BONES[i];
            const Quaternion relative =
                glm::inverse(bone.joint->ConnectedBody()->Rotation()) * bone.body->Rotation();
            const Quaternion delta = glm::inverse(bone.restRelative) * relative;
            const Vector3 axis = glm::normalize(bone.joint->Axis());
            const float swing =
                glm::degrees(std::acos(std::clamp(glm::dot(delta * axis, axis), -1.0f, 1.0f)));
            const float along = glm::dot(Vector3(delta.x, delta.y, delta.z), axis);
            float twist = glm::degrees(2.0f * std::atan2(std::fabs(along), std::fabs(delta.w)));
            worstSwing = std::max(worstSwing, swing - part.swing);
            worstTwist = std::max(worstTwist, twist - part.twist);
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
        SCOPED_TRACE(BONES[i].name);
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
            const Vector3 here = bones[i].body->GetTransform().TransformPoint(BONES[i].anchor);
            const Rigidbody* parent = bones[i].joint->ConnectedBody();
            const Vector3 there = parent->Position() + parent->Rotation() * bones[i].anchorInParent;
            EXPECT_LT(glm::length(here - there), 0.05f);
        }
    }
}
