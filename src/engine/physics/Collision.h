#pragma once

#include "engine/core/MathUtil.h"

#include <array>
#include <span>

namespace engine {

class Collider;
class Rigidbody;

/// One point of a contact, seen from the object that receives the notification.
struct ContactPoint {
    /// World position, midway between the two surfaces.
    Vector3 point{0, 0, 0};
    /// Unit world normal pointing from the other collider towards this one.
    Vector3 normal{0, 0, 0};
    /// Distance between the surfaces; negative when they overlap.
    float separation = 0.0f;
    /// The receiver's collider at this point.
    Collider* thisCollider = nullptr;
    /// The other collider at this point.
    Collider* otherCollider = nullptr;
};

/// A contact that began in the last physics step, as seen from one of its two objects. Pointers are
/// valid during the callback only.
struct Collision {
    static constexpr int MAX_CONTACTS = 4;

    /// The other object's collider.
    Collider* collider = nullptr;
    /// The other object's rigid body, or nullptr when it is static.
    Rigidbody* rigidbody = nullptr;
    /// Velocity of the other body minus that of the receiver, at the first contact point, both read
    /// before the step that brought them together (so the approach speed, not the rebound).
    Vector3 relativeVelocity{0, 0, 0};
    std::array<ContactPoint, MAX_CONTACTS> contacts{};
    /// Number of valid entries of `contacts` (at least 1).
    int contactCount = 0;

    /// The `index`-th contact point (0 is the first).
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
    /// The valid contact points.
    std::span<const ContactPoint> Contacts() const {
        return {contacts.data(), static_cast<std::size_t>(contactCount)};
    }
};

}
