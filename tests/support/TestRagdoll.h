#pragma once

#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"

#include <array>
#include <cstddef>
#include <vector>

namespace test_support {

/// The axis a capsule of the test figure lies along.
using RagdollAxis = engine::CapsuleCollider::Direction;

/// One capsule of the test figure and the joint that ties it to its parent.
struct RagdollPart {
    const char* name;
    /// Index of the parent part in `RAGDOLL_PARTS`, or -1 for the root.
    int parent;
    /// Centre of the capsule relative to the figure's origin, in metres.
    engine::Vector3 position;
    RagdollAxis direction;
    float radius;
    float height;
    float mass;
    /// Joint anchor in the part's own space.
    engine::Vector3 anchor;
    /// Twist limit (both ways) and swing limit, in degrees.
    float twist;
    float swing;
};

/// A standing figure of 11 capsules; anchors sit at the end of each bone that meets its parent, and
/// every parent comes before its children.
inline const std::array<RagdollPart, 11> RAGDOLL_PARTS{{
    {"pelvis", -1, {0, 1.0f, 0}, RagdollAxis::X, 0.15f, 0.45f, 3.0f, {0, 0, 0}, 0, 0},
    {"spine", 0, {0, 1.35f, 0}, RagdollAxis::Y, 0.15f, 0.5f, 3.0f, {0, -0.25f, 0}, 15, 30},
    {"head", 1, {0, 1.8f, 0}, RagdollAxis::Y, 0.12f, 0.3f, 1.0f, {0, -0.15f, 0}, 40, 30},
    {"leftArm", 1, {-0.4f, 1.5f, 0}, RagdollAxis::X, 0.07f, 0.4f, 1.0f, {0.2f, 0, 0}, 30, 60},
    {"leftElbow", 3, {-0.8f, 1.5f, 0}, RagdollAxis::X, 0.06f, 0.4f, 0.8f, {0.2f, 0, 0}, 20, 45},
    {"rightArm", 1, {0.4f, 1.5f, 0}, RagdollAxis::X, 0.07f, 0.4f, 1.0f, {-0.2f, 0, 0}, 30, 60},
    {"rightElbow", 5, {0.8f, 1.5f, 0}, RagdollAxis::X, 0.06f, 0.4f, 0.8f, {-0.2f, 0, 0}, 20, 45},
    {"leftHips", 0, {-0.12f, 0.6f, 0}, RagdollAxis::Y, 0.08f, 0.5f, 2.0f, {0, 0.25f, 0}, 20, 50},
    {"leftKnee", 7, {-0.12f, 0.2f, 0}, RagdollAxis::Y, 0.07f, 0.4f, 1.5f, {0, 0.2f, 0}, 20, 45},
    {"rightHips", 0, {0.12f, 0.6f, 0}, RagdollAxis::Y, 0.08f, 0.5f, 2.0f, {0, 0.25f, 0}, 20, 50},
    {"rightKnee", 9, {0.12f, 0.2f, 0}, RagdollAxis::Y, 0.07f, 0.4f, 1.5f, {0, 0.2f, 0}, 20, 45},
}};

/// One built part: its body and, for every part but the root, the joint to its parent's body.
struct RagdollBone {
    engine::Rigidbody* body = nullptr;
    engine::CharacterJoint* joint = nullptr;
};

/// Builds the figure standing at `origin` in the active scene, one object per part (each a child of
/// its parent's), with dynamic capsule bodies; the bones come in the order of `RAGDOLL_PARTS`.
inline std::vector<RagdollBone> BuildRagdoll(const engine::Vector3& origin) {
    std::vector<RagdollBone> bones;
    for (const RagdollPart& part : RAGDOLL_PARTS) {
        engine::GameObject& go = engine::GameObject::Create(part.name);
        engine::Rigidbody* parent =
            part.parent >= 0 ? bones[static_cast<std::size_t>(part.parent)].body : nullptr;
        if (parent) {
            go.GetTransform().SetParent(&parent->GetTransform());
        }
        go.GetTransform().SetPosition(origin + part.position);
        auto& capsule = go.AddComponent<engine::CapsuleCollider>();
        capsule.SetDirection(part.direction);
        capsule.SetRadius(part.radius);
        capsule.SetHeight(part.height);
        engine::Rigidbody& body = go.AddComponent<engine::Rigidbody>();
        body.SetMass(part.mass);
        engine::CharacterJoint* joint = nullptr;
        if (parent) {
            joint = &go.AddComponent<engine::CharacterJoint>();
            joint->SetAnchor(part.anchor);
            engine::Vector3 axis(0.0f);
            axis[static_cast<int>(part.direction)] = 1.0f;
            joint->SetAxis(axis);
            joint->SetSwingAxis(part.direction == RagdollAxis::Y ? engine::Vector3(0, 0, 1)
                                                                 : engine::Vector3(0, 1, 0));
            joint->SetTwistLimits(-part.twist, part.twist);
            joint->SetSwingLimits(part.swing, part.swing);
            joint->SetConnectedBody(parent);
        }
        bones.push_back({&body, joint});
    }
    return bones;
}

}
