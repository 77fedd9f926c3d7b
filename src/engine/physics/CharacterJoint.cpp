/*
 * Links two rigid bodies with a Bullet cone-twist constraint. Enabling registers the joint with
 * the physics world, and TryConnect builds the constraint once both bodies are in that world.
 * Setters store a value and call Rebuild, which drops the constraint and tries again, so they work
 * in any order and before the joint is enabled.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

// Defined here because the header only forward-declares the constraint type that the unique_ptr
// must be able to delete.
CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
    if (world) {
        world->RemoveJoint(*this);
        world = nullptr;
    }
}

void CharacterJoint::OnEnable() {
    world = Engine::System<PhysicsWorld>();
    if (!world) {
        Log::Error("CharacterJoint on '{}': no PhysicsWorld in the engine", Name());
        return;
    }
    world->AddJoint(*this);
}

void CharacterJoint::OnDisable() {
    if (world) {
        // The pointer is cleared after the removal because Disconnect needs it to take the
        // constraint out of Bullet's world. Once it is null, the destructor skips this work.
        world->RemoveJoint(*this);
        world = nullptr;
    }
}

void CharacterJoint::SetConnectedBody(Rigidbody* value) {
    connectedBody = value;
    Rebuild();
}

void CharacterJoint::SetAnchor(const Vector3& value) {
    anchor = value;
    Rebuild();
}

void CharacterJoint::SetAxis(const Vector3& value) {
    if (glm::length(value) < 1e-6f) {
        Log::Error("CharacterJoint on '{}': the twist axis has no direction", Name());
        return;
    }
    axis = value;
    Rebuild();
}

void CharacterJoint::SetSwingAxis(const Vector3& value) {
    if (glm::length(value) < 1e-6f) {
        Log::Error("CharacterJoint on '{}': the swing axis has no direction", Name());
        return;
    }
    swingAxis = value;
    Rebuild();
}

void CharacterJoint::SetTwistLimits(float low, float high) {
    // The negated comparison also refuses NaN limits.
    if (!(low <= high) || low < -180.0f || high > 180.0f) {
        Log::Error("CharacterJoint on '{}': twist limits {}..{} are not a range inside -180..180", Name(),
                   low, high);
        return;
    }
    lowTwistLimit = low;
    highTwistLimit = high;
    Rebuild();
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
    if (!(swing1 >= 0.0f && swing1 <= 177.0f && swing2 >= 0.0f && swing2 <= 177.0f)) {
        Log::Error("CharacterJoint on '{}': swing limits {} and {} must lie in 0..177", Name(), swing1,
                   swing2);
        return;
    }
    swing1Limit = swing1;
    swing2Limit = swing2;
    Rebuild();
}

void CharacterJoint::Rebuild() {
    if (constraint) {
        Disconnect();
    }
    if (world) {
        TryConnect();
    }
}

void CharacterJoint::TryConnect() {
    if (constraint || !world || !IsActiveAndEnabled()) {
        return;
    }
    Rigidbody* a = GetGameObject().GetComponent<Rigidbody>();
    Rigidbody* b = connectedBody.Get();
    // Both bodies must be in this joint's own world, and a body can't be joined to itself.
    if (!a || !b || a == b || a->world != world || b->world != world) {
        return;
    }
    // Frame of the joint on this body: x along the twist axis, z along the first swing axis (Bullet's
    // swing span 1 turns about z, span 2 about y).
    const Vector3 x = glm::normalize(axis);
    // Removes the part of the swing axis that lies along the twist axis, so the two are at right
    // angles. If nearly nothing remains, they were parallel and a substitute is needed: twist and
    // swing both (1, 0, 0) give z = (0, 0, 1). The 0.9 test avoids crossing x with an almost
    // parallel vector.
    Vector3 z = swingAxis - x * glm::dot(swingAxis, x);
    if (glm::length(z) < 1e-4f) {
        z = glm::abs(x.y) < 0.9f ? glm::cross(x, Vector3(0, 1, 0)) : glm::cross(x, Vector3(1, 0, 0));
    }
    z = glm::normalize(z);
    const Vector3 y = glm::cross(z, x);
    // Bullet takes the matrix row by row, so x, y and z become its columns.
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    // Body transforms carry no scale, so the anchor is scaled here.
    const Vector3 scaledAnchor = anchor * GetTransform().LossyScale();
    btTransform frameA(basis, ToBt(scaledAnchor));
    // The connected body's frame matches this one in the current pose, so the rest pose is the zero.
    const btTransform frameB = b->body->getWorldTransform().inverse() * a->body->getWorldTransform() * frameA;
    // Bullet's twist range is symmetric: centre it by turning this body's frame about the twist axis.
    const float mid = glm::radians((lowTwistLimit + highTwistLimit) * 0.5f);
    const float span = glm::radians((highTwistLimit - lowTwistLimit) * 0.5f);
    // The default range -20..70 gives a middle of 25 and a span of 45 degrees. The turn comes
    // after frameB is computed; otherwise both frames would turn together and the offset would
    // cancel out.
    frameA.setBasis(frameA.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), mid)));
    constraint = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, frameA, frameB);
    constraint->setLimit(glm::radians(swing1Limit), glm::radians(swing2Limit), span);
    // The flag turns off collisions between the two linked bodies.
    world->BulletWorld().addConstraint(constraint.get(), true);
    bodyA = a;
    bodyB = b;
    a->AddJoint(*this);
    b->AddJoint(*this);
}

void CharacterJoint::Disconnect() {
    if (!constraint) {
        return;
    }
    if (world) {
        // Bullet's world holds a plain pointer, so the constraint leaves it before being freed.
        world->BulletWorld().removeConstraint(constraint.get());
    }
    if (bodyA) {
        bodyA->RemoveJoint(*this);
    }
    // The stored bodies are used because SetConnectedBody has already replaced connectedBody when
    // this runs.
    if (bodyB) {
        bodyB->RemoveJoint(*this);
    }
    bodyA = nullptr;
    bodyB = nullptr;
    constraint.reset();
}

}
