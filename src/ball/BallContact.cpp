/*
 * Maps a touched collider to the ball component behind it through one shared lookup, which the
 * three queries call with different component types.
 */
#include "ball/BallContact.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace {

template <typename T>
T* Find(const engine::Collider& other) {
    if (T* own = other.GetGameObject().GetComponent<T>()) {
        return own;
    }
    // Serves a collider whose body sits on another object; the collider's own object is asked
    // first.
    const engine::Rigidbody* body = other.AttachedRigidbody();
    return body ? body->GetGameObject().GetComponent<T>() : nullptr;
}

}

bool BallContact::HasBallPhysics(const engine::Collider& other) {
    return Find<BallPhysics>(other) != nullptr;
}

bool BallContact::HasBall(const engine::Collider& other) {
    return Find<Ball>(other) != nullptr;
}

BallPhysics* BallContact::BallPhysicsOf(const engine::Collider& other) {
    return Find<BallPhysics>(other);
}
