#pragma once

namespace engine {

class Collider;
class Rigidbody;

/// What a Bullet collision object stands for; its user pointer points here. Owned by the collider
/// or rigid body that owns the Bullet object.
struct PhysicsEntry {
    /// The rigid body this object belongs to (its own body, or the body a trigger rides on).
    Rigidbody* body = nullptr;
    /// The only collider of this object; nullptr for a body whose shape is a compound.
    Collider* collider = nullptr;
    /// Layer used by the collision matrix.
    int layer = 0;
    /// Moves under the simulation (a dynamic body or a trigger riding on one).
    bool dynamic = false;
    bool trigger = false;
    /// Also pairs with static colliders and kinematic bodies (see `Rigidbody::SetReportsAllContacts`).
    bool reportsAll = false;
};

}
