#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btManifoldPoint;
class btPersistentManifold;
class btSequentialImpulseConstraintSolver;
class btTypedConstraint;

namespace engine {

class CharacterJoint;
class Collider;
class Rigidbody;

/// The physics simulation as a system of the main loop: add it with `engine.AddSystem<PhysicsWorld>()`
/// before creating bodies or colliders. Each physics step (`OnSimulate`, fixed step of
/// `Time::FixedDeltaTime`): code moves of transforms and kinematic moves are taken over, Bullet steps
/// once, dynamic bodies write their poses to their transforms, then contact-begin and trigger-enter
/// callbacks go to the active, enabled components of both objects (and, for a collider that is part
/// of a body on another object, of the body's object too). Each touching pair reports once per touch:
/// solid pairs when at least one side is dynamic, trigger pairs when at least one side has a body.
/// Deterministic for the same inputs; steps without allocating once the scene is steady.
class PhysicsWorld : public EngineSystem {
public:
    /// Bodies at most this far apart count as touching (keeps a rolling sphere from flickering).
    static constexpr float CONTACT_SLOP = 0.01f;
    /// Contact manifolds (and collision algorithms) kept ready; touching pairs beyond it are
    /// allocated as they come.
    static constexpr int CONTACT_POOL_SIZE = 1024;

    PhysicsWorld();
    ~PhysicsWorld() override;

    /// Runs one physics step of `fixedDt` seconds.
    void OnSimulate(float fixedDt) override;

    /// World gravity in m/s² ((0, -9.81, 0) by default).
    Vector3 Gravity() const { return gravity; }
    void SetGravity(const Vector3& value);

    /// Stops (or restores) contacts between layers `a` and `b` (0..31); existing touches end.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    /// Colliders overlapping the sphere whose object's layer is in `layerMask`, in creation order.
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                         bool hitTriggers);
    /// Every collider the sphere touches when moved from `origin` along `direction` over
    /// `maxDistance`, nearest first; colliders the sphere overlaps at the start come first with distance 0.
    /// `ignore`, when given, is neither swept against nor reported.
    std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                          float maxDistance, std::uint32_t layerMask, bool hitTriggers,
                                          const Collider* ignore = nullptr);
    /// The nearest collider hit by the ray; false when none.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask, bool hitTriggers);

    /// Takes over code moves of transforms now (queries do this themselves).
    void SyncTransforms();

    /// Number of physics steps run.
    std::uint64_t StepCount() const { return stepCount; }
    /// Raised at the end of every physics step, after the simulation and its contact and trigger
    /// callbacks, for evaluations that read where the step left the bodies.
    Event<> OnAfterStep;
    /// The Bullet world, for benchmarks and diagnostics.
    btDiscreteDynamicsWorld& BulletWorld() { return *dynamicsWorld; }

private:
    friend class Rigidbody;
    friend class Collider;
    friend class CharacterJoint;

    struct PairKey {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        friend bool operator<(const PairKey& x, const PairKey& y) {
            return x.a != y.a ? x.a < y.a : x.b < y.b;
        }
        friend bool operator==(const PairKey& x, const PairKey& y) { return x.a == y.a && x.b == y.b; }
    };
    struct Touch {
        PairKey key;
        int manifold = 0;
    };
    /// A pair touching now or a step ago.
    struct Remembered {
        PairKey key;
        std::uint64_t lastStep = 0;
        friend bool operator<(const Remembered& x, const PairKey& y) { return x.key < y; }
    };
    struct PendingEvent {
        Ref<Collider> a;
        Ref<Collider> b;
        bool trigger = false;
        Collision forA;
        Collision forB;
    };

    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    /// Re-decides which body (if any) each enabled collider under `root` belongs to.
    void ReattachUnder(GameObject& root);
    void AddJoint(CharacterJoint& joint);
    void RemoveJoint(CharacterJoint& joint);
    void ConnectPendingJoints();
    /// Puts a Bullet object into the world with the filter flags of its entry.
    void Insert(btCollisionObject& object);
    void Extract(btCollisionObject& object);
    /// Drops and re-finds the pairs of `object` (after its layer or kind changed).
    void Refilter(btCollisionObject& object);
    Rigidbody* FindBody(const Collider& collider) const;

    void RefreshAabbs();
    void SyncBeforeStep(float dt);
    void WriteBackAfterStep();
    void CollectTouches();
    void Dispatch();
    bool BuildEvent(btPersistentManifold& manifold, PendingEvent& event) const;
    bool WasTouching(const PairKey& key) const;
    static bool IsTouching(const btManifoldPoint& point, bool trigger, bool wasTouching);
    static int TouchingPoint(const btPersistentManifold& manifold, bool trigger, bool wasTouching);
    Collider* ResolveCollider(const btCollisionObject& object, int childIndex) const;
    bool Accepts(const Collider& collider, std::uint32_t layerMask, bool hitTriggers) const;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamicsWorld;
    std::unique_ptr<btOverlapFilterCallback> filter;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> layerCollides{};
    std::vector<Rigidbody*> bodies;
    std::vector<Rigidbody*> writeOrder;
    bool writeOrderDirty = false;
    std::vector<Collider*> ownColliders;
    std::vector<CharacterJoint*> joints;
    std::vector<Touch> touches;
    std::vector<Remembered> previousTouches;
    std::vector<Remembered> mergedTouches;
    std::vector<PendingEvent> events;
    std::uint64_t nextSequence = 1;
    std::uint64_t stepCount = 0;
    float lastDt = 0.0f;
    bool aabbsStale = false;
    bool shuttingDown = false;
    std::vector<Collider*> rescaled;
};

}
