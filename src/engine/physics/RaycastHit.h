#pragma once

#include "engine/core/MathUtil.h"

namespace engine {

class Collider;
class Rigidbody;

/// One hit of a ray or sweep query. Pointers stay valid until the collider is destroyed or disabled.
struct RaycastHit {
    Collider* collider = nullptr;
    /// The hit collider's rigid body, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// World point where the ray or swept sphere first touches the collider.
    Vector3 point{0, 0, 0};
    /// Unit world surface normal of the collider at `point`.
    Vector3 normal{0, 0, 0};
    /// Distance travelled along the query direction to the hit; 0 when the sphere already overlapped.
    float distance = 0.0f;
    /// True when the hit collider is a trigger.
    bool isTrigger = false;
};

}
