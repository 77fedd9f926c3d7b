#pragma once

namespace engine {

/// Makes the physics components known to templates:
///   "BoxCollider": "isTrigger", "center", "size", "bounciness", "friction";
///   "SphereCollider": "isTrigger", "center", "radius", "bounciness", "friction";
///   "Rigidbody": "isKinematic", "useGravity", "mass", "drag", "angularDrag".
/// Safe to call more than once; main thread, before templates that name them are loaded.
class PhysicsComponentTypes {
public:
    /// Registers the three types with the process-wide component registry.
    static void Register();
};

}
