/*
 * Turns the parts of a humanoid rig into ragdoll bones in three passes over the bone types. The
 * first finds each part and gives it a collider and a kinematic body, the second joins the bodies,
 * and the third adds the `Bone` components that are returned. The passes share two arrays indexed
 * by `BoneType` value, in which a missing part stays null and is skipped from then on.
 */
#include "characters/RagdollRig.h"

#include "characters/Bone.h"
#include "characters/HumanoidRig.h"
#include "common/TagManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace {

// Only the fields that belong to the chosen shape are read: a box ignores `radius`, a sphere
// ignores `size`, `height` and `direction`.
void AddCollider(engine::GameObject& part, const BoneBody& body) {
    switch (body.shape) {
    case BoneBody::Shape::Capsule: {
        auto& capsule = part.AddComponent<engine::CapsuleCollider>();
        capsule.SetDirection(body.direction);
        capsule.SetRadius(body.radius);
        capsule.SetHeight(body.height);
        capsule.SetCenter(body.center);
        break;
    }
    case BoneBody::Shape::Box: {
        auto& box = part.AddComponent<engine::BoxCollider>();
        box.SetSize(body.size);
        box.SetCenter(body.center);
        break;
    }
    case BoneBody::Shape::Sphere: {
        auto& sphere = part.AddComponent<engine::SphereCollider>();
        sphere.SetRadius(body.radius);
        sphere.SetCenter(body.center);
        break;
    }
    }
}

}

std::vector<Bone*> RagdollRig::AddBones(engine::GameObject& root,
                                        const std::array<BoneBody, BONE_TYPE_COUNT>& bodies) {
    std::array<engine::GameObject*, BONE_TYPE_COUNT> parts{};
    std::array<engine::Rigidbody*, BONE_TYPE_COUNT> rigidbodies{};
    for (int i = 0; i < BONE_TYPE_COUNT; ++i) {
        const auto type = static_cast<BoneType>(i);
        // The cast relies on `HumanoidBone` and `BoneType` giving the same value to the same part;
        // reordering one enum alone would put bodies on the wrong parts.
        engine::Transform* part = HumanoidRig::FindBone(root, static_cast<HumanoidBone>(i));
        if (!part) {
            engine::Log::Error("RagdollRig: '{}' has no part {}", root.Name(), BoneTypeName(type));
            continue;
        }
        const BoneBody& body = bodies[static_cast<std::size_t>(i)];
        engine::GameObject& object = part->Owner();
        object.SetTag(TagManager::CHARACTER);
        AddCollider(object, body);
        auto& rigidbody = object.AddComponent<engine::Rigidbody>();
        rigidbody.SetIsKinematic(true);
        rigidbody.SetUseGravity(false);
        rigidbody.SetMass(body.mass);
        parts[static_cast<std::size_t>(i)] = &object;
        rigidbodies[static_cast<std::size_t>(i)] = &rigidbody;
    }
    // Joints wait until every body exists, because a bone may come before the one it hangs from in
    // `BoneType` order.
    for (int i = 0; i < BONE_TYPE_COUNT; ++i) {
        engine::GameObject* object = parts[static_cast<std::size_t>(i)];
        const BoneBody& body = bodies[static_cast<std::size_t>(i)];
        if (!object || !body.hasJoint) {
            continue;
        }
        engine::Rigidbody* above = nullptr;
        // Climbs from the part's parent to the first object that is itself a bone, passing over
        // transforms in between. If the part directly above is missing from the rig, the joint
        // goes to the next bone higher up. Null entries in `parts` can't match, since an owner's
        // address is never null.
        for (engine::Transform* t = object->GetTransform().Parent(); t && !above; t = t->Parent()) {
            const auto found = std::find(parts.begin(), parts.end(), &t->Owner());
            if (found != parts.end()) {
                above = rigidbodies[static_cast<std::size_t>(found - parts.begin())];
            }
        }
        if (!above) {
            engine::Log::Error("RagdollRig: part {} of '{}' has no bone above it to hang from",
                               BoneTypeName(static_cast<BoneType>(i)), root.Name());
            // Only the joint is left out: the part keeps its collider and body, and still gets a
            // `Bone` below.
            continue;
        }
        auto& joint = object->AddComponent<engine::CharacterJoint>();
        joint.SetAnchor(body.anchor);
        joint.SetAxis(body.axis);
        joint.SetSwingAxis(body.swingAxis);
        joint.SetTwistLimits(body.lowTwistLimit, body.highTwistLimit);
        joint.SetSwingLimits(body.swing1Limit, body.swing2Limit);
        joint.SetConnectedBody(above);
    }
    std::vector<Bone*> bones;
    for (int i = 0; i < BONE_TYPE_COUNT; ++i) {
        if (engine::GameObject* object = parts[static_cast<std::size_t>(i)]) {
            auto& bone = object->AddComponent<Bone>();
            bone.SetBoneType(static_cast<BoneType>(i));
            bones.push_back(&bone);
        }
    }
    return bones;
}
