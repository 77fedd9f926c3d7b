#pragma once

#include "engine/core/LayerNames.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <vector>

namespace engine {

class Collider;

/// Queries and settings of the running engine's `PhysicsWorld`. Without one, each call logs an error
/// and answers nothing.
class Physics {
public:
    /// Every layer but "Ignore Raycast": what queries look at unless told otherwise.
    static constexpr std::uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << LayerNames::IGNORE_RAYCAST);
    static constexpr std::uint32_t ALL_LAYERS = ~0u;

    /// Stops (or restores) contacts and trigger entries between layers `a` and `b` (0..31).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// World gravity in m/s².
    static Vector3 Gravity();
    static void SetGravity(const Vector3& value);

    /// Colliders overlapping the sphere, in the order they were created.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                                                bool hitTriggers = true);
    /// Every collider met by a sphere of `radius` moved from `origin` along `direction` over
    /// `maxDistance`, nearest first, triggers included (and marked) unless `hitTriggers` is false.
    /// `ignore` (the sweeper's own collider, say) is left out, and not swept against at all.
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius,
                                                 const Vector3& direction, float maxDistance,
                                                 std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                                                 bool hitTriggers = true, const Collider* ignore = nullptr);
    /// The nearest collider on the ray within `maxDistance`; false when none.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                        std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS, bool hitTriggers = true);
};

}
