/*
 * Wraps one Bullet rigid body as an engine component: it carries poses between the transform and
 * the body, builds the body's shape from the attached colliders, and turns forces, velocities and
 * flags into Bullet calls. Enabling the component hands it to the PhysicsWorld and disabling takes
 * it out again. Most setters store their value in a field and then call an Apply method, which
 * derives the Bullet state again from the stored fields. A change of shape or of kinematic state
 * takes the body out of the world, alters it and puts it back. ReadTransform and WriteTransform
 * both record the transform's version, so a later mismatch means that code moved the object.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

// The body starts on an empty shape, so it has a valid one before any collider attaches. It gets
// no motion state; ReadTransform and WriteTransform move the poses instead. Bullet keeps the
// address of `entry`, so this object must not change its own address while the body exists.
Rigidbody::Rigidbody() {
    emptyShape = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, emptyShape.get(), btVector3(1, 1, 1));
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&entry);
    entry.body = this;
}

// OnDisable clears `world`, so the body is taken out here only if it is still registered, and not
// twice.
Rigidbody::~Rigidbody() {
    if (world) {
        world->RemoveBody(*this);
        world = nullptr;
    }
}

void Rigidbody::OnEnable() {
    world = Engine::System<PhysicsWorld>();
    if (!world) {
        Log::Error("Rigidbody on '{}': no PhysicsWorld in the engine", Name());
        return;
    }
    world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world) {
        world->RemoveBody(*this);
        world = nullptr;
    }
}

// Derives mass, inertia, activation, collision flags and gravity from the fields, so it can be
// repeated after a change to one of them. For a dynamic body it also ends sleep.
void Rigidbody::ApplyFlags() {
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (isKinematic) {
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Bullet skips the kinematic update of sleeping bodies, so a kinematic body is kept from
        // falling asleep.
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(mass, mass, mass);
        btCollisionShape* shape = body->getCollisionShape();
        if (shape && shape != emptyShape.get()) {
            shape->calculateLocalInertia(mass, inertia);
        }
        body->setMassProps(mass, inertia);
        // Forced, because the plain setter does not leave DISABLE_DEACTIVATION, which a formerly
        // kinematic body still has.
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0.0f);
    }
    // A body without colliders still moves but must not push anything.
    if (colliders.empty()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    // Comes after setMassProps, which itself marks a body of zero mass as static; writing the
    // prepared flags removes that mark from a kinematic body.
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
    // Keeps Bullet from overwriting this body's gravity with the world's when the body is
    // inserted, which would undo `useGravity`.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const Vector3 g = (useGravity && !isKinematic && world) ? world->Gravity() : Vector3(0.0f);
    // Must follow setMassProps, since Bullet turns this acceleration into a force using the
    // current mass.
    body->setGravity(ToBt(g));
    ApplyFactors();
    ApplyContinuous();
}

void Rigidbody::ApplyDamping() {
    // Bullet damps as v *= (1 - d)^dt; this picks d so that one step divides v by (1 + drag * dt).
    const float dt = Time::FixedDeltaTime();
    auto convert = [dt](float perSecond) {
        if (perSecond <= 0.0f || dt <= 0.0f) {
            return 0.0f;
        }
        // With drag 1 and dt 0.02, keep is (1 / 1.02)^50, about 0.37, so d is about 0.63. Bullet's
        // (1 - d)^0.02 then gives 1 / 1.02 per step. The result holds for this dt only.
        const float keep = std::pow(1.0f / (1.0f + perSecond * dt), 1.0f / dt);
        return std::clamp(1.0f - keep, 0.0f, 1.0f);
    };
    body->setDamping(convert(drag), convert(angularDrag));
}

void Rigidbody::ApplyFactors() {
    auto axis = [this](RigidbodyConstraints flag) { return HasFlag(constraints, flag) ? 0.0f : 1.0f; };
    body->setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX),
                                    axis(RigidbodyConstraints::FreezePositionY),
                                    axis(RigidbodyConstraints::FreezePositionZ)));
    body->setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX),
                                     axis(RigidbodyConstraints::FreezeRotationY),
                                     axis(RigidbodyConstraints::FreezeRotationZ)));
}

// Picks the body's shape: the empty one without colliders, the collider's own shape when a single
// uncentred-offset-free collider sits on this very object, otherwise a compound with one child per
// collider.
void Rigidbody::RebuildShape() {
    // A fixed order makes the child indices independent of the order in which colliders were
    // attached.
    std::sort(colliders.begin(), colliders.end(),
              [](const Collider* a, const Collider* b) { return a->sequence < b->sequence; });
    // The old compound lives until the end of this method, because the body points to it until
    // setCollisionShape below.
    std::unique_ptr<btCompoundShape> old = std::move(compound);
    btCollisionShape* shape = emptyShape.get();
    entry.collider = nullptr;
    if (colliders.size() == 1 && &colliders[0]->GetGameObject() == &GetGameObject() &&
        colliders[0]->Center() == Vector3(0.0f)) {
        shape = colliders[0]->shape.get();
        colliders[0]->compoundIndex = -1;
        entry.collider = colliders[0];
    } else if (!colliders.empty()) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(colliders.size()));
        const Transform& t = GetTransform();
        const Quaternion inv = glm::inverse(t.Rotation());
        const Vector3 origin = t.Position();
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            Collider* c = colliders[i];
            // The collider's pose in the body's frame, with the body's rotation undone: an
            // unrotated body at (1, 0, 0) and a collider centre at (3, 0, 0) give a child offset
            // of (2, 0, 0).
            const btTransform local =
                ToBt(inv * (c->WorldCenter() - origin), inv * c->GetTransform().Rotation());
            compound->addChildShape(local, c->shape.get());
            // Child i is colliders[i]; ColliderAtChild relies on this to turn a Bullet child index
            // back into a collider.
            c->compoundIndex = static_cast<int>(i);
            c->syncedVersion = c->GetTransform().Version();
        }
        shape = compound.get();
    }
    // The broadphase handle exists only while the body is in the world. Taking the body out first
    // drops the pairs and bounds that belong to the old shape.
    const bool inWorld = body->getBroadphaseHandle() != nullptr;
    if (inWorld) {
        world->Extract(*body);
    }
    body->setCollisionShape(shape);
    ApplyFlags();
    if (inWorld) {
        world->Insert(*body);
    }
}

Collider* Rigidbody::ColliderAtChild(int childIndex) const {
    if (colliders.empty()) {
        return nullptr;
    }
    if (compound && childIndex >= 0 && static_cast<std::size_t>(childIndex) < colliders.size()) {
        return colliders[static_cast<std::size_t>(childIndex)];
    }
    // Without a compound there is just one collider, so the child index does not matter.
    return colliders.front();
}

// Copies the transform's pose into the body and wakes it if it is dynamic.
void Rigidbody::ReadTransform(bool teleport) {
    const Transform& t = GetTransform();
    const btTransform pose = ToBt(t.Position(), t.Rotation());
    body->setWorldTransform(pose);
    // Bullet computes a kinematic body's velocity from the difference between these two poses.
    // Setting both makes a teleport count as no motion; otherwise a jump of 0.1 in a step of 0.02
    // s would read as a speed of 5.
    if (teleport) {
        body->setInterpolationWorldTransform(pose);
    }
    if (!isKinematic) {
        body->activate();
    }
    if (world && body->getBroadphaseHandle()) {
        // Refreshes the bounds at once, so queries find the body at its new place before the next
        // step.
        world->BulletWorld().updateSingleAabb(body.get());
    }
    syncedVersion = t.Version();
}

// Copies the simulated pose to the transform. A parent must already have its final pose, because
// the local values are computed from it.
void Rigidbody::WriteTransform() {
    const btTransform& pose = body->getWorldTransform();
    const Vector3 p = FromBt(pose.getOrigin());
    const Quaternion q = FromBt(pose.getRotation());
    Transform& t = GetTransform();
    if (const Transform* parent = t.Parent()) {
        // Local values straight from the parent's pose: cheaper than two world setters.
        const Quaternion inv = glm::inverse(parent->Rotation());
        const Vector3 s = parent->LossyScale();
        const Vector3 local = inv * (p - parent->Position());
        // An unrotated parent at (1, 0, 0) with scale 2 and a body at (5, 0, 0) give local x = 4 /
        // 2 = 2. An axis with zero scale is left undivided to avoid a division by zero.
        t.SetLocalPosition(Vector3(s.x != 0.0f ? local.x / s.x : local.x,
                                   s.y != 0.0f ? local.y / s.y : local.y,
                                   s.z != 0.0f ? local.z / s.z : local.z));
        t.SetLocalRotation(inv * q);
    } else {
        t.SetLocalPosition(p);
        t.SetLocalRotation(q);
    }
    // Marks this write as already known, so it is not taken for a move by code.
    syncedVersion = t.Version();
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic == value) {
        return;
    }
    isKinematic = value;
    entry.dynamic = !value;
    if (!world) {
        return;
    }
    const bool inWorld = body->getBroadphaseHandle() != nullptr;
    if (inWorld) {
        world->Extract(*body);
    }
    // A pending move or a code move of the transform is applied first, so the new mode starts from
    // the requested pose. If only one half of a move is pending, the other half comes from the
    // body.
    if (GetTransform().Version() != syncedVersion || hasMovePosition || hasMoveRotation) {
        if (hasMovePosition || hasMoveRotation) {
            GetTransform().SetPositionAndRotation(hasMovePosition ? movePosition : Position(),
                                                  hasMoveRotation ? moveRotation : Rotation());
            hasMovePosition = false;
            hasMoveRotation = false;
        }
        ReadTransform(true);
    }
    // The body starts the new mode at rest: leftover velocities, forces or pose differences would
    // otherwise carry over as motion.
    body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    pendingAngularAcceleration = Vector3(0.0f);
    ApplyFlags();
    stepLinearVelocity = Vector3(0.0f);
    stepAngularVelocity = Vector3(0.0f);
    stepCenter = Position();
    if (inWorld) {
        world->Insert(*body);
    }
    // Triggers riding on this body change kind with it.
    for (Collider* c : std::vector<Collider*>(world->ownColliders)) {
        if (c->attached == this) {
            c->entry.dynamic = !value;
            world->Refilter(*c->object);
        }
    }
}

void Rigidbody::SetReportsAllContacts(bool value) {
    if (entry.reportsAll == value) {
        return;
    }
    entry.reportsAll = value;
    // The broadphase decides about pairs when objects enter it, so the body enters again.
    if (world) {
        world->Refilter(*body);
    }
}

void Rigidbody::SetContinuousCollision(bool value) {
    continuousCollision = value;
    ApplyContinuous();
}

void Rigidbody::ApplyContinuous() {
    btCollisionShape* shape = body->getCollisionShape();
    if (!continuousCollision || !shape || shape == emptyShape.get()) {
        body->setCcdMotionThreshold(0.0f);
        body->setCcdSweptSphereRadius(0.0f);
        return;
    }
    // Sweep once a step moves the body by more than half its size, with a sphere inside it.
    btVector3 center;
    btScalar radius = 0.0f;
    shape->getBoundingSphere(center, radius);
    // For a bounding radius of 1, sweeping starts above 0.5 of motion per step and uses a sphere
    // of radius 0.8. ApplyFlags calls this after a shape change, so both values follow the new
    // shape.
    body->setCcdMotionThreshold(radius * 0.5f);
    body->setCcdSweptSphereRadius(radius * 0.8f);
}

// Going through ApplyFlags also wakes a dynamic body, so a sleeping one reacts to the change.
void Rigidbody::SetUseGravity(bool value) {
    useGravity = value;
    ApplyFlags();
}

void Rigidbody::SetMass(float value) {
    // Written as a negated comparison so that NaN is refused too. The old mass stays in force.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        Log::Error("Rigidbody on '{}': mass {} must be above 0", Name(), value);
        return;
    }
    mass = value;
    ApplyFlags();
}

void Rigidbody::SetDrag(float value) {
    drag = std::max(0.0f, value);
    ApplyDamping();
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag = std::max(0.0f, value);
    ApplyDamping();
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraints = value;
    ApplyFactors();
    if (!isKinematic) {
        // Frozen axes stop at once, as they will be held from now on.
        body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
        body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
    }
}

Vector3 Rigidbody::Velocity() const {
    return FromBt(body->getLinearVelocity());
}

// Frozen axes are masked out: with FreezePositionY, (1, 2, 3) becomes (1, 0, 3). Kinematic bodies
// ignore the call, as their velocity follows from their moves.
void Rigidbody::SetVelocity(const Vector3& value) {
    if (isKinematic) {
        return;
    }
    body->setLinearVelocity(ToBt(value) * body->getLinearFactor());
    body->activate();
}

Vector3 Rigidbody::AngularVelocity() const {
    return FromBt(body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (isKinematic) {
        return;
    }
    body->setAngularVelocity(ToBt(value) * body->getAngularFactor());
    body->activate();
}

// Adds the spin's share to the linear velocity: at an offset of (2, 0, 0) from the centre, an
// angular velocity of (0, 0, 1) adds (0, 2, 0).
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    return FromBt(body->getVelocityInLocalPoint(ToBt(worldPoint) - body->getCenterOfMassPosition()));
}

// Reads the body, not the transform, so a code move shows up here only after ReadTransform.
Vector3 Rigidbody::Position() const {
    return FromBt(body->getWorldTransform().getOrigin());
}

Quaternion Rigidbody::Rotation() const {
    return FromBt(body->getWorldTransform().getRotation());
}

// Only records the target; Position() keeps its old value until the move is taken over, and a
// later call replaces an earlier one.
void Rigidbody::MovePosition(const Vector3& position) {
    movePosition = position;
    hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    moveRotation = glm::normalize(rotation);
    hasMoveRotation = true;
}

// Bullet divides forces and impulses by the mass, so the two modes that ignore mass multiply by it
// first: with mass 2, a VelocityChange of 3 becomes an impulse of 6 and adds a speed of 3.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic || !world) {
        return;
    }
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        body->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        body->applyCentralForce(f * mass);
        break;
    case ForceMode::Impulse:
        body->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        body->applyCentralImpulse(f * mass);
        break;
    }
    body->activate();
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (isKinematic || !world) {
        return;
    }
    const btVector3 f = ToBt(force);
    // Lever arm from the centre of mass in world axes. A force (1, 0, 0) applied at arm (0, 1, 0)
    // also gives the torque (0, 0, -1).
    const btVector3 arm = ToBt(worldPoint) - body->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        body->applyForce(f, arm);
        break;
    case ForceMode::Acceleration:
        body->applyForce(f * mass, arm);
        break;
    case ForceMode::Impulse:
        body->applyImpulse(f, arm);
        break;
    case ForceMode::VelocityChange:
        body->applyImpulse(f * mass, arm);
        break;
    }
    body->activate();
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic || !world) {
        return;
    }
    const btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force:
        body->applyTorque(t);
        break;
    case ForceMode::Impulse:
        body->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
        break;
    case ForceMode::Acceleration:
        // Summed up here because Bullet's torque calls divide by the inertia, so an angular
        // acceleration cannot be passed to them directly. A change of kinematic state discards the
        // sum.
        pendingAngularAcceleration += torque;
        break;
    }
    body->activate();
}

bool Rigidbody::IsSleeping() const {
    return body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (!isKinematic) {
        body->activate(true);
    }
}

void Rigidbody::Sleep() {
    // A body set to DISABLE_DEACTIVATION is left alone, as Bullet would refuse the new state while
    // its velocities were still cleared.
    if (!isKinematic && body->getActivationState() != DISABLE_DEACTIVATION) {
        body->setActivationState(ISLAND_SLEEPING);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

void Rigidbody::SetSleepThreshold(float value) {
    const float v = std::max(0.0f, value);
    body->setSleepingThresholds(v, v);
}

// Keeps a plain pointer and ignores a joint that is already listed, so one RemoveJoint is enough
// to drop it.
void Rigidbody::AddJoint(CharacterJoint& joint) {
    if (std::find(joints.begin(), joints.end(), &joint) == joints.end()) {
        joints.push_back(&joint);
    }
}

void Rigidbody::RemoveJoint(CharacterJoint& joint) {
    std::erase(joints, &joint);
}

}
