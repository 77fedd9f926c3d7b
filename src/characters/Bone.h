#pragma once

#include "characters/BoneType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class FieldReader;
class Rigidbody;
}

/// One body part of a character's ragdoll, on an object that also carries the part's collider and
/// rigid body (add them before the bone). The body is kinematic without gravity from the bone's
/// creation until `EnableRagdoll`. The bone reports its first contact with an object tagged "ball"
/// or "character" through `OnBoneCollision`, and no contact after that in its life.
class Bone : public engine::Component {
public:
    /// Which part of the body this is (editor data only).
    BoneType GetBoneType() const { return boneType; }
    void SetBoneType(BoneType value) { boneType = value; }
    /// The part's own collider and body, found when the bone is created (nullptr when missing or gone).
    engine::Collider* GetCollider() const { return collider.Get(); }
    engine::Rigidbody* GetRigidbody() const { return rigidbody.Get(); }
    /// True once the bone has reported its contact.
    bool OnRagdoll() const { return onRagdoll; }
    /// True when the reported contact was with the ball.
    bool BallCollision() const { return ballCollision; }

    /// Raised once, from the physics step, with the world point of the first contact, the velocity
    /// of the other body relative to this one at that point, and whether the other was the ball.
    /// Only raised while someone listens; a contact nobody hears does not use the bone up.
    engine::Event<engine::Vector3, engine::Vector3, bool> OnBoneCollision;

    /// Makes the body dynamic with gravity.
    void EnableRagdoll();
    /// Makes the body kinematic without gravity.
    void DisableRagdoll();
    /// Adds `force` (newtons, world axes) at the world point `position` for the next physics step.
    void AddForce(const engine::Vector3& force, const engine::Vector3& position);
    /// Removes the part's joint, body, collider and this bone (at the end of the frame).
    void DestroyBone();

    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Template fields: "boneType" (a `BoneType` name or value).
    static void ReadFields(Bone& bone, engine::FieldReader& reader);

protected:
    void Awake() override;

private:
    BoneType boneType = BoneType::Pelvis;
    engine::Ref<engine::Collider> collider;
    engine::Ref<engine::Rigidbody> rigidbody;
    bool onRagdoll = false;
    bool ballCollision = false;
};
