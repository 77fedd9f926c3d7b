/*
 * Tells whether a collider carries a Ball or BallPhysics component, looking on its own object
 * first and then on that of its attached rigid body, so a collider on a child object counts too.
 */
#include "levels/BallContact.h"

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace {

template <typename T>
bool Carries(const engine::Collider& other) {
    if (other.GetGameObject().GetComponent<T>()) {
        return true;
    }
    const engine::Rigidbody* body = other.AttachedRigidbody();
    return body && body->GetGameObject().GetComponent<T>();
}

}

bool BallContact::HasBallPhysics(const engine::Collider& other) {
    return Carries<BallPhysics>(other);
}

bool BallContact::HasBall(const engine::Collider& other) {
    return Carries<Ball>(other);
}
