/*
 * Switches one ragdoll part between kinematic and dynamic and reports a single qualifying contact.
 * Awake looks up the collider and body that the other methods rely on, then puts the body into its
 * kinematic state. OnCollisionEnter filters contacts by tag and raises the event but leaves the
 * body as it is; making it dynamic is up to whoever calls EnableRagdoll.
 */
#include "characters/Bone.h"

#include "common/TagManager.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <array>
#include <span>

namespace {

// The other side of a contact counts as tagged when its collider's object or its body's object is.
bool OtherTagged(const engine::Collision& collision, const std::string& tag) {
    if (collision.collider && collision.collider->GetGameObject().CompareTag(tag)) {
        return true;
    }
    // Covers a collider on an untagged child object whose rigid body sits on the tagged parent.
    return collision.rigidbody && collision.rigidbody->GetGameObject().CompareTag(tag);
}

}

void Bone::ReadFields(Bone& bone, engine::FieldReader& reader) {
    // Built once, on the first call, from BoneTypeName, so the accepted names follow the enum's
    // own table. Index 8, for example, becomes the pair "leftKnee" and BoneType::leftKnee.
    static const std::array<engine::EnumName<BoneType>, BONE_TYPE_COUNT> NAMES = [] {
        std::array<engine::EnumName<BoneType>, BONE_TYPE_COUNT> names{};
        for (int i = 0; i < BONE_TYPE_COUNT; ++i) {
            names[static_cast<std::size_t>(i)] = {BoneTypeName(static_cast<BoneType>(i)),
                                                  static_cast<BoneType>(i)};
        }
        return names;
    }();
    reader.ReadEnum("boneType", bone.boneType, std::span<const engine::EnumName<BoneType>>(NAMES));
}

void Bone::Awake() {
    collider = GetGameObject().GetComponent<engine::Collider>();
    rigidbody = GetGameObject().GetComponent<engine::Rigidbody>();
    // A missing piece is only logged. The bone stays alive, and the methods that use the body skip
    // their work when the reference is empty.
    if (!collider.IsValid() || !rigidbody.IsValid()) {
        engine::Log::Error("Bone on '{}': the part needs its own collider and rigid body", Name());
    }
    DisableRagdoll();
}

void Bone::EnableRagdoll() {
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
}

void Bone::DisableRagdoll() {
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
}

void Bone::AddForce(const engine::Vector3& force, const engine::Vector3& position) {
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->AddForceAtPosition(force, position, engine::ForceMode::Force);
    }
}

void Bone::DestroyBone() {
    engine::GameObject& object = GetGameObject();
    // The joint is not cached, so it is looked up here. It goes before the body it is attached to,
    // and the bone itself goes last.
    if (auto* joint = object.GetComponent<engine::CharacterJoint>()) {
        engine::GameObject::Destroy(*joint);
    }
    if (engine::Rigidbody* body = rigidbody.Get()) {
        engine::GameObject::Destroy(*body);
    }
    if (engine::Collider* shape = collider.Get()) {
        engine::GameObject::Destroy(*shape);
    }
    engine::GameObject::Destroy(*this);
}

void Bone::OnCollisionEnter(const engine::Collision& collision) {
    if (!OnBoneCollision.HasListeners() || onRagdoll || collision.contactCount < 1) {
        return;
    }
    // The ball is tested first, so an object that matches both tags is reported as the ball.
    const bool isBall = OtherTagged(collision, TagManager::BALL);
    if (!isBall && !OtherTagged(collision, TagManager::CHARACTER)) {
        return;
    }
    // Both flags are set before the event is raised, so listeners read the final state from the
    // getters and a contact arriving during the call is turned away.
    onRagdoll = true;
    ballCollision = isBall;
    OnBoneCollision.Raise(collision.GetContact(0).point, collision.relativeVelocity, ballCollision);
}
