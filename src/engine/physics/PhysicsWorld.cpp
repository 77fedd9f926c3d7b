/*
 * Runs the Bullet simulation and keeps it in step with the scene's transforms. Solid colliders
 * under a rigid body become parts of that body's shape, while static colliders and triggers get a
 * Bullet object of their own in `ownColliders`; a `PhysicsEntry` behind the object's user pointer
 * leads back to the component. `OnSimulate` pushes scene changes in, steps, writes poses back,
 * compares touches with the previous ones and sends enter events. Queries between steps first
 * bring moved transforms and boxes up to date. Adding or removing a body hands the colliders below
 * it to whichever body is then nearest.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayerNames.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {
namespace {

// The cast is unchecked, so a user pointer must be null or point at a `PhysicsEntry` that is still
// alive. Null comes back both for no object and for an object without an entry.
const PhysicsEntry* EntryOf(const btCollisionObject* object) {
    return object ? static_cast<const PhysicsEntry*>(object->getUserPointer()) : nullptr;
}

// Slot in the upper half, generation in the lower: slot 1 with generation 5 gives 4294967301. Two
// ids differ as soon as either number differs.
std::uint64_t IdOf(const Object& object) {
    return (static_cast<std::uint64_t>(object.Slot()) << 32) | object.Generation();
}

// A body with a compound shape names no single collider in its entry, so the material of its first
// attached collider speaks for all its parts. Null tells the combining functions to fall back on
// Bullet's own values.
const PhysicMaterial* MaterialOf(const btCollisionObject* object) {
    const PhysicsEntry* entry = EntryOf(object);
    if (!entry) {
        return nullptr;
    }
    if (entry->collider) {
        return &entry->collider->Material();
    }
    if (entry->body && !entry->body->AttachedColliders().empty()) {
        return &entry->body->AttachedColliders().front()->Material();
    }
    return nullptr;
}

// Bullet calls this through a global function pointer. With both materials known, a bounciness of
// 0 in Average mode against 1 in Maximum mode gives 1, since the higher mode wins; otherwise the
// two objects' Bullet values are multiplied.
btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicMaterial* ma = MaterialOf(a);
    const PhysicMaterial* mb = MaterialOf(b);
    if (!ma || !mb) {
        return a->getRestitution() * b->getRestitution();
    }
    return PhysicMaterial::Combine(ma->bounciness, ma->bounceCombine, mb->bounciness, mb->bounceCombine);
}

// Frictions of 0.6 and 0.2, both in Average mode, give 0.4. If either material is unknown, the
// product of the Bullet values is used, held within -10..10.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicMaterial* ma = MaterialOf(a);
    const PhysicMaterial* mb = MaterialOf(b);
    if (!ma || !mb) {
        return btClamped(a->getFriction() * b->getFriction(), btScalar(-10), btScalar(10));
    }
    return PhysicMaterial::Combine(ma->friction, ma->frictionCombine, mb->friction, mb->frictionCombine);
}

// Decides which pairs Bullet looks at: the layer matrix, never a body against its own parts, and
// only pairs that can push or report (something dynamic, a trigger with a body on either side, or a
// body that asked for all its contacts). Pairs of two non-dynamic objects are left out otherwise:
// resting kinematic parts against the static world would cost a narrow-phase test every step.
class LayerFilter : public btOverlapFilterCallback {
public:
    // Keeps a reference, not a copy, so a change to the world's matrix counts from the next pair
    // test on. The matrix must outlive the filter.
    explicit LayerFilter(const std::array<std::uint32_t, 32>& layerMatrix) : matrix(layerMatrix) {}

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const PhysicsEntry* a = EntryOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const PhysicsEntry* b = EntryOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        if (!a || !b) {
            return false;
        }
        // Reading one row is enough because `IgnoreLayerCollision` changes both rows together:
        // layers 3 and 5 test bit 5 of row 3. Both layers must lie in 0..31 for the index and the
        // shift to be valid.
        if ((matrix[static_cast<std::size_t>(a->layer)] & (1u << b->layer)) == 0) {
            return false;
        }
        // Triggers riding on a body carry that body in their entry, so they match it here. Two
        // static colliders both hold null, which is not taken as a shared body.
        if (a->body && a->body == b->body) {
            return false;
        }
        if (a->dynamic || b->dynamic || a->reportsAll || b->reportsAll) {
            return true;
        }
        // A static trigger pairs with a kinematic body, but not with a static collider, since then
        // neither side has a body.
        return (a->trigger || b->trigger) && (a->body || b->body);
    }

private:
    const std::array<std::uint32_t, 32>& matrix;
};

// Collects every object whose box meets the query box.
struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Reports every hit along a sweep: the fraction is never shrunk, so Bullet keeps looking past the
// nearest one.
struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        btScalar fraction;
        btVector3 point;
        btVector3 normal;
    };
    std::vector<Hit> hits;
    std::uint32_t layerMask = ~0u;
    bool hitTriggers = true;
    const Collider* ignore = nullptr;

    // Objects none of whose colliders the query wants are not swept at all: a sweep that starts
    // touching an object costs a penetration solve.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsEntry* entry = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!entry) {
            return false;
        }
        if (entry->collider) {
            return Wanted(*entry->collider);
        }
        // A compound body passes as soon as one part is wanted, so hits on its unwanted parts can
        // still arrive. `SphereCastAll` drops those one by one after the sweep.
        if (entry->body) {
            for (const Collider* c : entry->body->AttachedColliders()) {
                if (Wanted(*c)) {
                    return true;
                }
            }
        }
        return false;
    }

    bool Wanted(const Collider& c) const {
        return &c != ignore && (hitTriggers || !c.IsTrigger()) &&
               (layerMask & (1u << c.GetGameObject().Layer())) != 0;
    }

    // Returning the untouched `m_closestHitFraction`, 1 from the start, is what keeps the farther
    // hits coming. A compound's child index arrives in `m_triangleIndex`; for a mesh that field
    // holds a triangle, which goes unused because `ResolveCollider` ignores the index when the
    // entry names a collider.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_hitCollisionObject;
        btVector3 normal = result.m_hitNormalLocal;
        if (!normalInWorldSpace) {
            // Only the rotation is applied: a normal is a direction, so the object's position must
            // not shift it.
            normal = object->getWorldTransform().getBasis() * normal;
        }
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        hits.push_back({object, child, result.m_hitFraction, result.m_hitPointLocal, normal});
        return m_closestHitFraction;
    }
};

}

PhysicsWorld::PhysicsWorld() {
    // Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, every slot
    // written at start: 4 MB resident for a game whose busiest stage keeps a few hundred pairs. A
    // full pool hands out ordinary allocations, so the smaller pools only cap what is kept ready.
    btDefaultCollisionConstructionInfo construction;
    construction.m_defaultMaxPersistentManifoldPoolSize = CONTACT_POOL_SIZE;
    construction.m_defaultMaxCollisionAlgorithmPoolSize = CONTACT_POOL_SIZE;
    // The Bullet parts keep plain pointers to one another and own none of them, so each is built
    // before the part that uses it and must outlive that part.
    configuration = std::make_unique<btDefaultCollisionConfiguration>(construction);
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamicsWorld = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                              solver.get(), configuration.get());
    dynamicsWorld->setGravity(ToBt(gravity));
    // All bits set means that every layer collides with every other at first. The filter is
    // installed before any object is inserted, so no pair gets past it.
    layerCollides.fill(~0u);
    filter = std::make_unique<LayerFilter>(layerCollides);
    dynamicsWorld->getPairCache()->setOverlapFilterCallback(filter.get());
    // These two pointers are global to Bullet: they serve every world in the process, not just
    // this one.
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    rescaled.reserve(16);
    touches.reserve(256);
    previousTouches.reserve(256);
    mergedTouches.reserve(256);
    events.reserve(64);
    // Starting from the engine's step length means the first step applies damping again only if it
    // runs with a different length.
    lastDt = Time::FixedDeltaTime();
}

PhysicsWorld::~PhysicsWorld() {
    // Normally empty: the engine destroys its scenes before its systems.
    shuttingDown = true;
    // The loops walk copies, because removing a collider or body erases it from the member list.
    // Joints go first, since a constraint refers to the bodies it connects.
    for (CharacterJoint* joint : std::vector<CharacterJoint*>(joints)) {
        joint->Disconnect();
        joint->world = nullptr;
    }
    for (Collider* c : std::vector<Collider*>(ownColliders)) {
        RemoveCollider(*c);
        c->world = nullptr;
    }
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies)) {
        RemoveBody(*b);
        b->world = nullptr;
    }
}

void PhysicsWorld::SetGravity(const Vector3& value) {
    gravity = value;
    // Bullet passes a new world gravity on only to bodies that are awake, so the loop below also
    // goes through the sleeping ones.
    dynamicsWorld->setGravity(ToBt(value));
    for (Rigidbody* b : bodies) {
        b->ApplyFlags();
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= LayerNames::COUNT || b < 0 || b >= LayerNames::COUNT) {
        Log::Error("Physics::IgnoreLayerCollision: layer {} or {} is outside 0..31", a, b);
        return;
    }
    // Both rows are written to keep the matrix symmetric: for layers 3 and 5, row 3 changes bit 5
    // and row 5 changes bit 3. With `a` equal to `b`, both writes hit the same bit.
    const std::uint32_t bitA = 1u << a;
    const std::uint32_t bitB = 1u << b;
    if (ignore) {
        layerCollides[static_cast<std::size_t>(a)] &= ~bitB;
        layerCollides[static_cast<std::size_t>(b)] &= ~bitA;
    } else {
        layerCollides[static_cast<std::size_t>(a)] |= bitB;
        layerCollides[static_cast<std::size_t>(b)] |= bitA;
    }
    if (ignore) {
        // Pairs found under the old matrix that it now forbids are dropped; other touches go on.
        struct DropForbidden : btOverlapCallback {
            const btOverlapFilterCallback* rule = nullptr;
            bool processOverlap(btBroadphasePair& pair) override {
                // True makes the pair cache remove the pair, hence the negation.
                return !rule->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
            }
        } drop;
        drop.rule = filter.get();
        dynamicsWorld->getPairCache()->processAllOverlappingPairs(&drop, dispatcher.get());
        return;
    }
    // Newly allowed pairs are found only for objects that enter the broadphase again.
    for (Rigidbody* body : bodies) {
        if (body->entry.layer == a || body->entry.layer == b) {
            Refilter(*body->body);
        }
    }
    for (Collider* c : ownColliders) {
        if (c->entry.layer == a || c->entry.layer == b) {
            Refilter(*c->object);
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= LayerNames::COUNT || b < 0 || b >= LayerNames::COUNT) {
        // Out-of-range layers get the same answer as layers that collide, and nothing is logged.
        return false;
    }
    return (layerCollides[static_cast<std::size_t>(a)] & (1u << b)) == 0;
}

void PhysicsWorld::Insert(btCollisionObject& object) {
    // All group and mask bits are set, so Bullet's own group test lets everything through and the
    // layer filter alone decides on pairs. The cast holds because colliders with their own object
    // also create a `btRigidBody`.
    dynamicsWorld->addRigidBody(static_cast<btRigidBody*>(&object), -1, -1);
}

void PhysicsWorld::Extract(btCollisionObject& object) {
    dynamicsWorld->removeRigidBody(static_cast<btRigidBody*>(&object));
}

void PhysicsWorld::Refilter(btCollisionObject& object) {
    // The handle is null while an object is outside the world; such an object stays outside.
    if (object.getBroadphaseHandle()) {
        Extract(object);
        Insert(object);
    }
}

Rigidbody* PhysicsWorld::FindBody(const Collider& collider) const {
    // The climb starts at the collider's own object, so the nearest body wins. A body without a
    // broadphase handle is passed over, which is how colliders added again in `RemoveBody` find
    // the next body further up.
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        if (Rigidbody* rb = t->Owner().GetComponent<Rigidbody>();
            rb && rb->world == this && rb->body && rb->body->getBroadphaseHandle()) {
            return rb;
        }
    }
    return nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    rb.world = this;
    // 0 means not numbered yet. Colliders draw from the same counter, and a component keeps its
    // number when it is added again, so sorting by it stays stable.
    if (rb.sequence == 0) {
        rb.sequence = nextSequence++;
    }
    // Counts the ancestors: 0 for a root object, 2 for a grandchild. `WriteBackAfterStep` sorts by
    // this.
    rb.depth = 0;
    for (const Transform* t = rb.GetTransform().Parent(); t; t = t->Parent()) {
        ++rb.depth;
    }
    rb.entry.body = &rb;
    rb.entry.collider = nullptr;
    rb.entry.layer = rb.GetGameObject().Layer();
    rb.entry.dynamic = !rb.isKinematic;
    rb.entry.trigger = false;
    // The body has to enter the world with an empty shape, because `FindBody` accepts it only once
    // it has a broadphase handle. After the insertion `ReattachUnder` gathers the colliders below
    // it, and `RebuildShape` gives the body its real shape.
    rb.body->setCollisionShape(rb.emptyShape.get());
    rb.ApplyDamping();
    rb.ApplyFlags();
    rb.ReadTransform(true);
    Insert(*rb.body);
    bodies.push_back(&rb);
    writeOrderDirty = true;
    ReattachUnder(rb.GetGameObject());
    rb.RebuildShape();
    // This body may be the one an unconnected joint was waiting for.
    ConnectPendingJoints();
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    // Constraints refer to the Bullet body, so they are released before it leaves the world. The
    // copy keeps the loop valid if disconnecting changes the body's list.
    for (CharacterJoint* joint : std::vector<CharacterJoint*>(rb.joints)) {
        joint->Disconnect();
    }
    if (rb.body->getBroadphaseHandle()) {
        Extract(*rb.body);
    }
    std::erase(bodies, &rb);
    writeOrderDirty = true;
    // `RemoveCollider` erases from `rb.colliders`, so the parts are copied first. Riders are
    // triggers with an object of their own; they are missing from that list and have to be picked
    // out of `ownColliders`.
    const std::vector<Collider*> parts = rb.colliders;
    std::vector<Collider*> riders;
    for (Collider* c : ownColliders) {
        if (c->attached == &rb) {
            riders.push_back(c);
        }
    }
    for (Collider* c : parts) {
        RemoveCollider(*c);
    }
    rb.colliders.clear();
    // The body goes back to the empty shape before the compound is freed, so that it never points
    // at a deleted shape.
    rb.body->setCollisionShape(rb.emptyShape.get());
    rb.compound.reset();
    for (Collider* c : riders) {
        RemoveCollider(*c);
    }
    // Colliders that stay in the scene fall back to an outer body or become static.
    for (Collider* c : parts) {
        if (shuttingDown) {
            c->world = nullptr;
        } else if (!c->GetGameObject().IsDestroying()) {
            AddCollider(*c);
        }
    }
    for (Collider* c : riders) {
        if (shuttingDown) {
            c->world = nullptr;
        } else if (!c->GetGameObject().IsDestroying()) {
            AddCollider(*c);
        }
    }
}

void PhysicsWorld::ReattachUnder(GameObject& root) {
    for (Collider* c : root.GetComponentsInChildren<Collider>()) {
        // Only colliders whose nearest body has changed are moved. A body added in the middle of a
        // hierarchy thus claims the parts below it but leaves those of a deeper body alone.
        // Colliders without a shape have nothing to move.
        if (c->world == this && c->shape && FindBody(*c) != c->attached) {
            RemoveCollider(*c);
            AddCollider(*c);
        }
    }
}

void PhysicsWorld::AddCollider(Collider& c) {
    c.world = this;
    if (c.sequence == 0) {
        c.sequence = nextSequence++;
    }
    // The shape is built from absolute values, so a mirrored scale of (-2, 1, 1) builds like (2,
    // 1, 1). `builtScale` keeps the signs because `SyncBeforeStep` compares it with the signed
    // scale.
    const Vector3 scale = c.GetTransform().LossyScale();
    c.shape = c.BuildShape(glm::abs(scale));
    c.builtScale = scale;
    // Without a shape the collider keeps its world pointer but gets no Bullet object and joins no
    // list.
    if (!c.shape) {
        return;
    }
    c.shape->setUserPointer(&c);
    Rigidbody* rb = FindBody(c);
    const bool isMesh = dynamic_cast<MeshCollider*>(&c) != nullptr;
    // A solid mesh loses its body here and carries on below as a static collider. A mesh that is a
    // trigger may ride on the body.
    if (rb && isMesh && !c.isTrigger) {
        Log::Error("MeshCollider on '{}' under the rigid body '{}': a mesh collider stays static", c.Name(),
                   rb->Name());
        rb = nullptr;
    }
    c.entry.collider = &c;
    c.entry.layer = c.GetGameObject().Layer();
    c.entry.trigger = c.isTrigger;
    c.syncedVersion = c.GetTransform().Version();
    // A solid collider under a body ends here: it becomes part of the body's shape and has no
    // object of its own. The code below serves static colliders and triggers.
    if (rb && !c.isTrigger) {
        c.attached = rb;
        rb->colliders.push_back(&c);
        rb->RebuildShape();
        return;
    }
    c.attached = rb;
    c.compoundIndex = -1;
    c.entry.body = rb;
    c.entry.dynamic = rb && !rb->isKinematic;
    // Mass 0 makes Bullet mark the object as static. The flag is cleared below, so that a trigger
    // riding on a body can be kinematic instead, led by its transform and untouched by forces;
    // without a body the flag is set again.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape.get(), btVector3(0, 0, 0));
    c.object = std::make_unique<btRigidBody>(info);
    c.object->setUserPointer(&c.entry);
    int flags = c.object->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT);
    if (rb) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    if (c.isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    c.object->setCollisionFlags(flags);
    if (rb) {
        // Bullet does not test a pair in which both objects sleep, and static objects count as
        // sleeping. A rider that fell asleep would stop noticing them.
        c.object->forceActivationState(DISABLE_DEACTIVATION);
    }
    const btTransform pose = ToBt(c.WorldCenter(), c.GetTransform().Rotation());
    c.object->setWorldTransform(pose);
    // Bullet derives a kinematic object's velocity from the difference between these two poses, so
    // setting both makes the object start at rest.
    c.object->setInterpolationWorldTransform(pose);
    Insert(*c.object);
    ownColliders.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    // A collider with its own object leaves the world by itself. A part has none, so it is taken
    // off its body's list and the body's shape is rebuilt without it.
    if (c.object) {
        if (c.object->getBroadphaseHandle()) {
            Extract(*c.object);
        }
        std::erase(ownColliders, &c);
        c.object.reset();
    } else if (c.attached) {
        Rigidbody* rb = c.attached;
        std::erase(rb->colliders, &c);
        c.attached = nullptr;
        rb->RebuildShape();
    }
    c.attached = nullptr;
    c.compoundIndex = -1;
    // Freed last, because up to here the Bullet object or the body's compound could still refer to
    // it.
    c.shape.reset();
}

void PhysicsWorld::AddJoint(CharacterJoint& joint) {
    joint.world = this;
    // Adding a joint twice keeps one list entry but tries to connect it again. A joint that cannot
    // connect yet stays listed, and `AddBody` retries it through `ConnectPendingJoints`.
    if (std::find(joints.begin(), joints.end(), &joint) == joints.end()) {
        joints.push_back(&joint);
    }
    joint.TryConnect();
}

void PhysicsWorld::RemoveJoint(CharacterJoint& joint) {
    joint.Disconnect();
    std::erase(joints, &joint);
}

void PhysicsWorld::ConnectPendingJoints() {
    for (CharacterJoint* joint : joints) {
        if (!joint->constraint) {
            joint->TryConnect();
        }
    }
}

void PhysicsWorld::RefreshAabbs() {
    // Bullet refreshes boxes at the start of a step; queries between steps need the moved ones.
    if (aabbsStale) {
        dynamicsWorld->updateAabbs();
        aabbsStale = false;
    }
}

void PhysicsWorld::SyncTransforms() {
    // A version other than `syncedVersion` means the transform changed since physics last matched
    // it. Bodies with a pending move are passed over, since `SyncBeforeStep` will place them.
    for (Rigidbody* rb : bodies) {
        if (rb->GetTransform().Version() != rb->syncedVersion && !rb->hasMovePosition &&
            !rb->hasMoveRotation) {
            rb->ReadTransform(true);
        }
    }
    for (Collider* c : ownColliders) {
        if (c->GetTransform().Version() != c->syncedVersion) {
            const btTransform pose = ToBt(c->WorldCenter(), c->GetTransform().Rotation());
            c->object->setWorldTransform(pose);
            c->object->setInterpolationWorldTransform(pose);
            dynamicsWorld->updateSingleAabb(c->object.get());
            c->syncedVersion = c->GetTransform().Version();
        }
    }
}

void PhysicsWorld::SyncBeforeStep(float dt) {
    // Damping is set up again for all bodies when the step length changes, and left alone
    // otherwise.
    if (dt != lastDt) {
        lastDt = dt;
        for (Rigidbody* rb : bodies) {
            rb->ApplyDamping();
        }
    }
    // Shape rebuilds reorder the lists, so they wait until both walks are done.
    rescaled.clear();
    auto checkScale = [&](Collider* c) {
        if (c->GetTransform().LossyScale() != c->builtScale) {
            rescaled.push_back(c);
        }
    };
    for (Rigidbody* rb : bodies) {
        Transform& t = rb->GetTransform();
        const int layer = rb->GetGameObject().Layer();
        // The layer decides which pairs are allowed, and pairs are found when an object enters the
        // broadphase, so a new layer means entering again.
        if (layer != rb->entry.layer) {
            rb->entry.layer = layer;
            Refilter(*rb->body);
        }
        // A pending move wins over a changed transform. If only one half was requested, the other
        // comes from Bullet's current pose: a move to a new position keeps the current rotation.
        if (rb->hasMovePosition || rb->hasMoveRotation) {
            const btTransform& current = rb->body->getWorldTransform();
            const Vector3 p = rb->hasMovePosition ? rb->movePosition : FromBt(current.getOrigin());
            const Quaternion q = rb->hasMoveRotation ? rb->moveRotation : FromBt(current.getRotation());
            rb->hasMovePosition = false;
            rb->hasMoveRotation = false;
            const btTransform pose = ToBt(p, q);
            rb->body->setWorldTransform(pose);
            // A kinematic body keeps its old interpolation pose, so Bullet sees the move as
            // velocity and can push what is in the way. A dynamic body is placed outright, without
            // such a velocity, and woken in case it slept.
            if (!rb->isKinematic) {
                rb->body->setInterpolationWorldTransform(pose);
                rb->body->activate();
            }
            t.SetPositionAndRotation(p, q);
            // Taken after the write, so this change is not mistaken for one from outside.
            rb->syncedVersion = t.Version();
        } else if (t.Version() != rb->syncedVersion) {
            rb->ReadTransform(true);
            for (Collider* c : rb->colliders) {
                checkScale(c);
            }
        }
        if (rb->compound) {
            for (Collider* c : rb->colliders) {
                // Handles a part on a child object that moved relative to its body. Its pose is
                // turned into the body's space: with the body at (1, 0, 0) turned 90 degrees about
                // y and the part's centre at (1, 0, -2), the offset (0, 0, -2) becomes the local
                // (2, 0, 0).
                if (c->compoundIndex >= 0 && &c->GetGameObject() != &rb->GetGameObject() &&
                    c->GetTransform().Version() != c->syncedVersion) {
                    checkScale(c);
                    const Quaternion inv = glm::inverse(t.Rotation());
                    const btTransform local =
                        ToBt(inv * (c->WorldCenter() - t.Position()), inv * c->GetTransform().Rotation());
                    rb->compound->updateChildTransform(c->compoundIndex, local);
                    c->syncedVersion = c->GetTransform().Version();
                }
            }
        }
        if (!rb->isKinematic) {
            const btVector3 angular = rb->body->getAngularVelocity();
            // Acceleration times step length gives the change in speed: 10 rad/s² over 0.02 s adds
            // 0.2 rad/s. The angular factor scales each axis, so a factor of 0 blocks it, and
            // clearing the request makes it count for one step only.
            if (rb->pendingAngularAcceleration != Vector3(0.0f)) {
                const Vector3 change = rb->pendingAngularAcceleration * dt;
                rb->pendingAngularAcceleration = Vector3(0.0f);
                rb->body->setAngularVelocity(angular + ToBt(change) * rb->body->getAngularFactor());
            }
            // Recorded before the step, because the solver changes velocities on impact.
            // `BuildEvent` uses these values to report how fast the bodies met.
            rb->stepLinearVelocity = FromBt(rb->body->getLinearVelocity());
            rb->stepAngularVelocity = FromBt(rb->body->getAngularVelocity());
            rb->stepCenter = FromBt(rb->body->getCenterOfMassPosition());
        }
    }
    for (Collider* c : ownColliders) {
        const int layer = c->GetGameObject().Layer();
        if (layer != c->entry.layer) {
            c->entry.layer = layer;
            Refilter(*c->object);
        }
        if (c->GetTransform().Version() != c->syncedVersion) {
            checkScale(c);
            const btTransform pose = ToBt(c->WorldCenter(), c->GetTransform().Rotation());
            c->object->setWorldTransform(pose);
            // A static collider jumps to its new pose without velocity. A riding trigger keeps the
            // old interpolation pose, from which Bullet works out its motion.
            if (!c->attached) {
                c->object->setInterpolationWorldTransform(pose);
                dynamicsWorld->updateSingleAabb(c->object.get());
            }
            c->syncedVersion = c->GetTransform().Version();
        }
    }
    for (Collider* c : rescaled) {
        // The full remove and add builds the shape at the present scale: a part returns to its
        // body's compound, while a static collider or trigger gets a new object.
        if (c->world == this) {
            RemoveCollider(*c);
            AddCollider(*c);
        }
    }
}

void PhysicsWorld::WriteBackAfterStep() {
    if (writeOrderDirty) {
        writeOrder = bodies;
        // Parents before children, so a child's world pose is turned into a local one against the
        // parent's new pose.
        std::sort(writeOrder.begin(), writeOrder.end(), [](const Rigidbody* a, const Rigidbody* b) {
            return a->depth != b->depth ? a->depth < b->depth : a->sequence < b->sequence;
        });
        writeOrderDirty = false;
    }
    for (Rigidbody* rb : writeOrder) {
        // Kinematic bodies are led by their transform and sleeping ones have not moved, so neither
        // is written back.
        if (!rb->isKinematic && rb->body->isActive()) {
            rb->WriteTransform();
        }
    }
}

Collider* PhysicsWorld::ResolveCollider(const btCollisionObject& object, int childIndex) const {
    const PhysicsEntry* entry = EntryOf(&object);
    if (!entry) {
        return nullptr;
    }
    // The child index matters only for a compound body; an entry that names its collider answers
    // for any index, including the -1 of a query without shape info.
    if (entry->collider) {
        return entry->collider;
    }
    return entry->body ? entry->body->ColliderAtChild(childIndex) : nullptr;
}

bool PhysicsWorld::IsTouching(const btManifoldPoint& point, bool trigger, bool wasTouching) {
    // Entering needs a real overlap (triggers) or the slop (solids); a touch already under way lasts
    // while Bullet keeps a point, so a rolling, resting or swept body does not flicker.
    if (trigger) {
        // Distance is negative when the surfaces overlap. Entering at 0 but staying up to the slop
        // leaves a band in which a trigger does not switch back and forth.
        return point.getDistance() <= (wasTouching ? CONTACT_SLOP : 0.0f);
    }
    if (wasTouching) {
        return true;
    }
    // A fast impact is resolved before the surfaces meet, so an applied impulse counts too.
    return point.getDistance() <= CONTACT_SLOP || point.getAppliedImpulse() > 0.0f;
}

int PhysicsWorld::TouchingPoint(const btPersistentManifold& manifold, bool trigger, bool wasTouching) {
    for (int j = 0; j < manifold.getNumContacts(); ++j) {
        if (IsTouching(manifold.getContactPoint(j), trigger, wasTouching)) {
            return j;
        }
    }
    return -1;
}

void PhysicsWorld::CollectTouches() {
    touches.clear();
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        // Bullet keeps a manifold for a pair that is near but has no contact points; that is not a
        // touch.
        if (points == 0) {
            continue;
        }
        const PhysicsEntry* a = EntryOf(manifold->getBody0());
        const PhysicsEntry* b = EntryOf(manifold->getBody1());
        if (!a || !b) {
            continue;
        }
        // All points of one manifold belong to the same pair of colliders.
        const btManifoldPoint& head = manifold->getContactPoint(0);
        const Collider* ca = ResolveCollider(*manifold->getBody0(), head.m_index0);
        const Collider* cb = ResolveCollider(*manifold->getBody1(), head.m_index1);
        if (!ca || !cb) {
            continue;
        }
        const std::uint64_t ia = IdOf(*ca);
        const std::uint64_t ib = IdOf(*cb);
        // The smaller id goes first, so a pair has the same key whichever object Bullet lists as
        // body 0.
        const PairKey key = ia < ib ? PairKey{ia, ib} : PairKey{ib, ia};
        const bool wasTouching = WasTouching(key);
        if (TouchingPoint(*manifold, a->trigger || b->trigger, wasTouching) < 0) {
            continue;
        }
        touches.push_back({key, i});
    }
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
        // Sorting brings the manifolds of one pair together, as when two objects touch in several
        // places, and puts the list in the key order that the merge below needs. The lowest
        // manifold index comes first and is the one an event is built from.
        return x.key == y.key ? x.manifold < y.manifold : x.key < y.key;
    });
    events.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        if (kept > 0 && touches[kept - 1].key == touches[i].key) {
            continue;
        }
        // Compacts the list in place: `kept` never runs ahead of `i`, so no unread entry is
        // overwritten. `WasTouching` still looks at the earlier touches, since `previousTouches`
        // is replaced only at the end.
        touches[kept++] = touches[i];
        if (!WasTouching(touches[i].key)) {
            events.emplace_back();
            if (!BuildEvent(*dispatcher->getManifoldByIndexInternal(touches[i].manifold), events.back())) {
                events.pop_back();
            }
        }
    }
    touches.resize(kept);
    // A pair stays remembered for one step without points: a swept impact can leave one step of gap
    // between its first contact and the resting one.
    mergedTouches.clear();
    // Merges two lists sorted by key in one pass. A pair last seen in step 10 survives step 11 (10
    // + 1 >= 11) and is dropped in step 12 if still absent. Touching again in step 12 is thus no
    // new entry, but in step 13 it is.
    std::size_t j = 0;
    for (const Touch& t : touches) {
        for (; j < previousTouches.size() && previousTouches[j].key < t.key; ++j) {
            if (previousTouches[j].lastStep + 1 >= stepCount) {
                mergedTouches.push_back(previousTouches[j]);
            }
        }
        if (j < previousTouches.size() && previousTouches[j].key == t.key) {
            ++j;
        }
        mergedTouches.push_back({t.key, stepCount});
    }
    for (; j < previousTouches.size(); ++j) {
        if (previousTouches[j].lastStep + 1 >= stepCount) {
            mergedTouches.push_back(previousTouches[j]);
        }
    }
    previousTouches.swap(mergedTouches);
}

bool PhysicsWorld::WasTouching(const PairKey& key) const {
    // The binary search relies on `previousTouches` being sorted by key, which the merge in
    // `CollectTouches` preserves.
    const auto it = std::lower_bound(previousTouches.begin(), previousTouches.end(), key);
    return it != previousTouches.end() && it->key == key;
}

bool PhysicsWorld::BuildEvent(btPersistentManifold& manifold, PendingEvent& event) const {
    const btCollisionObject* objA = manifold.getBody0();
    const btCollisionObject* objB = manifold.getBody1();
    const PhysicsEntry* a = EntryOf(objA);
    const PhysicsEntry* b = EntryOf(objB);
    event.trigger = a->trigger || b->trigger;
    event.forA = Collision{};
    event.forB = Collision{};
    int count = 0;
    for (int j = 0; j < manifold.getNumContacts() && count < Collision::MAX_CONTACTS; ++j) {
        const btManifoldPoint& pt = manifold.getContactPoint(j);
        // Events are built for new touches, so the stricter entering test applies to each point.
        // Points past `MAX_CONTACTS` are left out.
        if (!IsTouching(pt, event.trigger, false)) {
            continue;
        }
        Collider* ca = ResolveCollider(*objA, pt.m_index0);
        Collider* cb = ResolveCollider(*objB, pt.m_index1);
        if (count == 0) {
            event.a = ca;
            event.b = cb;
        }
        ContactPoint& pa = event.forA.contacts[static_cast<std::size_t>(count)];
        ContactPoint& pb = event.forB.contacts[static_cast<std::size_t>(count)];
        const Vector3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal lies on B and points at A.
        const Vector3 normal = FromBt(pt.m_normalWorldOnB);
        // Each side gets the normal that points towards itself, with its own collider named first,
        // so the second record is the first one mirrored.
        pa = {point, normal, pt.getDistance(), ca, cb};
        pb = {point, -normal, pt.getDistance(), cb, ca};
        ++count;
    }
    if (count == 0 || !event.a.IsValid() || !event.b.IsValid()) {
        return false;
    }
    event.forA.contactCount = count;
    event.forB.contactCount = count;
    Collider* ca = event.a.Get();
    Collider* cb = event.b.Get();
    // `forA` is what A's listeners receive, so it names B as the other party, and the reverse.
    event.forA.collider = cb;
    event.forA.rigidbody = cb->AttachedRigidbody();
    event.forB.collider = ca;
    event.forB.rigidbody = ca->AttachedRigidbody();
    if (!event.trigger) {
        // Dynamic bodies answer with the velocity read before the step; kinematic ones with their move.
        auto pointVelocity = [](const Rigidbody* body, const Vector3& point) {
            if (!body) {
                return Vector3(0.0f);
            }
            if (!body->isKinematic) {
                // Linear velocity plus spin times lever arm: a spin of (0, 0, 2) at a point (1, 0,
                // 0) from the centre adds (0, 2, 0).
                return body->stepLinearVelocity +
                       glm::cross(body->stepAngularVelocity, point - body->stepCenter);
            }
            return body->GetPointVelocity(point);
        };
        const Vector3 p = event.forA.contacts[0].point;
        const Vector3 va = pointVelocity(a->body, p);
        const Vector3 vb = pointVelocity(b->body, p);
        // The other side's velocity as seen from the receiver: if A falls at (0, -5, 0) onto a
        // static floor, A is told (0, 5, 0) and the floor (0, -5, 0).
        event.forA.relativeVelocity = vb - va;
        event.forB.relativeVelocity = va - vb;
    }
    return true;
}

void PhysicsWorld::Dispatch() {
    auto send = [](Collider& receiver, auto&& call) {
        // Listeners on the collider's own object come first, then those on its body's object if
        // that is another one. The second reference stays empty otherwise, which ends its loop at
        // once.
        Ref<GameObject> targets[2] = {Ref<GameObject>(&receiver.GetGameObject()), Ref<GameObject>()};
        if (Rigidbody* rb = receiver.AttachedRigidbody();
            rb && &rb->GetGameObject() != &receiver.GetGameObject()) {
            targets[1] = Ref<GameObject>(&rb->GetGameObject());
        }
        for (const Ref<GameObject>& target : targets) {
            // A callback may destroy or deactivate the object or change its components. The
            // reference, the active state and the component count are therefore read again on each
            // round, by index and not by iterator.
            for (std::size_t k = 0;; ++k) {
                GameObject* go = target.Get();
                if (!go || !go->ActiveInHierarchy() || k >= go->Components().size()) {
                    break;
                }
                Component* component = go->Components()[k].get();
                if (component->IsActiveAndEnabled()) {
                    call(*component);
                }
            }
        }
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        PendingEvent& ev = events[i];
        // Callbacks of an earlier event may have destroyed either collider; the event is then
        // dropped.
        Collider* a = ev.a.Get();
        Collider* b = ev.b.Get();
        if (!a || !b) {
            continue;
        }
        if (ev.trigger) {
            send(*a, [&](Component& c) {
                if (Collider* other = ev.b.Get()) {
                    c.OnTriggerEnter(*other);
                }
            });
            // A's listeners may have destroyed B, so B is looked up again before its own turn.
            if (Collider* again = ev.b.Get()) {
                send(*again, [&](Component& c) {
                    if (Collider* other = ev.a.Get()) {
                        c.OnTriggerEnter(*other);
                    }
                });
            }
        } else {
            send(*a, [&](Component& c) {
                if (ev.b.IsValid()) {
                    c.OnCollisionEnter(ev.forA);
                }
            });
            if (Collider* again = ev.b.Get()) {
                send(*again, [&](Component& c) {
                    if (ev.a.IsValid()) {
                        c.OnCollisionEnter(ev.forB);
                    }
                });
            }
        }
    }
}

void PhysicsWorld::OnSimulate(float fixedDt) {
    SyncBeforeStep(fixedDt);
    // With 0 substeps Bullet skips its own time accumulator and simulates `fixedDt` in a single
    // step.
    dynamicsWorld->stepSimulation(fixedDt, 0, fixedDt);
    // Counted before `CollectTouches`, which stamps touches with this number. Poses are written
    // back before `Dispatch`, so callbacks see where things are after the step, and events are
    // fully collected by then, so callbacks may add or remove bodies.
    ++stepCount;
    aabbsStale = true;
    WriteBackAfterStep();
    CollectTouches();
    Dispatch();
    OnAfterStep.Raise();
}

bool PhysicsWorld::Accepts(const Collider& collider, std::uint32_t layerMask, bool hitTriggers) const {
    if (collider.isTrigger && !hitTriggers) {
        return false;
    }
    // Reads the game object's present layer, not the one stored in the entry, so a layer change
    // counts at once. Mask 5 accepts layers 0 and 2.
    return (layerMask & (1u << collider.GetGameObject().Layer())) != 0;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   std::uint32_t layerMask, bool hitTriggers) {
    std::vector<Collider*> out;
    // Written as a negation so that NaN is refused too. A radius of 0 is allowed.
    if (!(radius >= 0.0f)) {
        Log::Error("Physics::OverlapSphere: radius {} is not a size", radius);
        return out;
    }
    SyncTransforms();
    RefreshAabbs();
    AabbCollector collector;
    const btVector3 extent(radius, radius, radius);
    // The box test only gathers candidates and can include colliders near the sphere's corners;
    // `OverlapsSphere` then makes the exact test for each collider.
    broadphase->aabbTest(ToBt(center) - extent, ToBt(center) + extent, collector);
    auto consider = [&](Collider* c) {
        if (c && Accepts(*c, layerMask, hitTriggers) && c->OverlapsSphere(center, radius)) {
            out.push_back(c);
        }
    };
    for (const btCollisionObject* object : collector.found) {
        const PhysicsEntry* entry = EntryOf(object);
        if (!entry) {
            continue;
        }
        if (entry->collider) {
            consider(entry->collider);
        } else if (entry->body) {
            for (Collider* c : entry->body->colliders) {
                consider(c);
            }
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Collider* x, const Collider* y) { return x->sequence < y->sequence; });
    // Equal entries are neighbours after the sort, which `std::unique` needs to remove them.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vector3& origin, float radius,
                                                    const Vector3& direction, float maxDistance,
                                                    std::uint32_t layerMask, bool hitTriggers,
                                                    const Collider* ignore) {
    std::vector<RaycastHit> out;
    if (!(radius > 0.0f) || !(maxDistance >= 0.0f)) {
        Log::Error("Physics::SphereCastAll: radius {} or distance {} is not usable", radius, maxDistance);
        return out;
    }
    const float length = glm::length(direction);
    // With no usable direction or a distance of 0 the sweep is left out, and only colliders
    // touching the sphere at its start are returned.
    const bool moves = length > 1e-6f && maxDistance > 0.0f;
    const Vector3 dir = moves ? direction / length : Vector3(0.0f);
    auto record = [&](Collider* c, float distance, const Vector3& point, const Vector3& normal) {
        // Keeps one hit per collider, the nearest. Overlaps at the start are recorded first with
        // distance 0, so a later sweep hit on the same collider cannot replace them.
        for (RaycastHit& h : out) {
            if (h.collider == c) {
                if (distance < h.distance) {
                    h.distance = distance;
                    h.point = point;
                    h.normal = normal;
                }
                return;
            }
        }
        out.push_back({c, c->AttachedRigidbody(), point, normal, distance, c->isTrigger});
    };
    // Must come before the sweep, because this call also brings transforms and boxes up to date
    // for it.
    for (Collider* c : OverlapSphere(origin, radius, layerMask, hitTriggers)) {
        if (c == ignore) {
            continue;
        }
        const Vector3 closest = c->ClosestPoint(origin);
        const Vector3 away = origin - closest;
        const float d = glm::length(away);
        // If the origin lies inside the collider, the closest point gives no direction, so the
        // normal faces back along the sweep; it is zero when there is no sweep.
        record(c, 0.0f, closest, d > 1e-6f ? away / d : -dir);
    }
    if (moves) {
        btSphereShape sphere(radius);
        AllSweepHits sweep;
        sweep.layerMask = layerMask;
        sweep.hitTriggers = hitTriggers;
        sweep.ignore = ignore;
        const btTransform from = ToBt(origin, Quaternion(1, 0, 0, 0));
        const btTransform to = ToBt(origin + dir * maxDistance, Quaternion(1, 0, 0, 0));
        dynamicsWorld->convexSweepTest(&sphere, from, to, sweep, 0.0f);
        for (const AllSweepHits::Hit& h : sweep.hits) {
            Collider* c = ResolveCollider(*h.object, h.child);
            if (!c || c == ignore || !Accepts(*c, layerMask, hitTriggers)) {
                continue;
            }
            const btVector3 n = h.normal.length2() > 0 ? h.normal.normalized() : ToBt(-dir);
            // The fraction runs from 0 to 1 over the whole path: 0.25 of a distance of 8 is 2.
            record(c, h.fraction * maxDistance, FromBt(h.point), FromBt(n));
        }
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) {
        // Hits at the same distance, such as several overlaps at 0, follow the order in which
        // their colliders were numbered.
        return x.distance != y.distance ? x.distance < y.distance
                                        : x.collider->sequence < y.collider->sequence;
    });
    return out;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, bool hitTriggers) {
    const float length = glm::length(direction);
    // A missing direction or a distance that is not above 0 counts as no hit; `hit` is left
    // untouched, as it is whenever the result is false.
    if (length <= 1e-6f || !(maxDistance > 0.0f)) {
        return false;
    }
    SyncTransforms();
    RefreshAabbs();
    const Vector3 dir = direction / length;
    struct Nearest : btCollisionWorld::RayResultCallback {
        const PhysicsWorld* owner = nullptr;
        std::uint32_t mask = 0;
        bool triggers = true;
        Collider* best = nullptr;
        btVector3 normal{0, 0, 0};
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = owner->ResolveCollider(*result.m_collisionObject, child);
            if (!c || !owner->Accepts(*c, mask, triggers)) {
                // The fraction stays as it was for an unwanted collider, so it does not hide the
                // ones behind it.
                return m_closestHitFraction;
            }
            best = c;
            m_collisionObject = result.m_collisionObject;
            // Shrinking the fraction makes Bullet report only nearer hits from now on, so the last
            // accepted collider is the nearest.
            m_closestHitFraction = result.m_hitFraction;
            normal = normalInWorldSpace
                         ? result.m_hitNormalLocal
                         : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
            return m_closestHitFraction;
        }
    } nearest;
    nearest.owner = this;
    nearest.mask = layerMask;
    nearest.triggers = hitTriggers;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    dynamicsWorld->rayTest(from, to, nearest);
    if (!nearest.best) {
        return false;
    }
    hit.collider = nearest.best;
    hit.rigidbody = nearest.best->AttachedRigidbody();
    // `dir` has length 1, so the distance places the point directly: a fraction of 0.3 over 50
    // gives 15 along the ray.
    hit.distance = nearest.m_closestHitFraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = FromBt(nearest.normal.length2() > 0 ? nearest.normal.normalized() : nearest.normal);
    hit.isTrigger = nearest.best->isTrigger;
    return true;
}

}
