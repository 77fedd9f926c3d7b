/*
 * Forwards static calls to the running engine's `PhysicsWorld`. Each function looks the world up
 * again through `World`, keeps no pointer between calls and passes its arguments on unchanged, so
 * range checks and results are the world's business. When the lookup fails, the setters do nothing
 * and the queries give a neutral answer: false, a zero vector or an empty list.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// `what` is the bare function name; the log puts "Physics::" before it, as in "Physics::Raycast:
// no PhysicsWorld in the engine". Callers must test the result for null.
PhysicsWorld* World(const char* what) {
    PhysicsWorld* world = Engine::System<PhysicsWorld>();
    if (!world) {
        Log::Error("Physics::{}: no PhysicsWorld in the engine", what);
    }
    return world;
}

}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* world = World("IgnoreLayerCollision")) {
        world->IgnoreLayerCollision(a, b, ignore);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* world = World("GetIgnoreLayerCollision");
    return world && world->GetIgnoreLayerCollision(a, b);
}

Vector3 Physics::Gravity() {
    PhysicsWorld* world = World("Gravity");
    return world ? world->Gravity() : Vector3(0.0f);
}

void Physics::SetGravity(const Vector3& value) {
    if (PhysicsWorld* world = World("SetGravity")) {
        world->SetGravity(value);
    }
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                              bool hitTriggers) {
    PhysicsWorld* world = World("OverlapSphere");
    return world ? world->OverlapSphere(center, radius, layerMask, hitTriggers) : std::vector<Collider*>{};
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, std::uint32_t layerMask, bool hitTriggers,
                                               const Collider* ignore) {
    PhysicsWorld* world = World("SphereCastAll");
    return world
               ? world->SphereCastAll(origin, radius, direction, maxDistance, layerMask, hitTriggers, ignore)
               : std::vector<RaycastHit>{};
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, bool hitTriggers) {
    // Without a world `hit` stays as the caller passed it, so read it only after a true result.
    PhysicsWorld* world = World("Raycast");
    return world && world->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

}
