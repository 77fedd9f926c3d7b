/*
 * Passes collision and trigger starts on as events, skipping the raise when nobody listens.
 */
#include "characters/PhysicsPart.h"

void PhysicsPart::OnCollisionEnter(const engine::Collision& collision) {
    if (OnCollision.HasListeners()) {
        OnCollision.Raise(collision);
    }
}

void PhysicsPart::OnTriggerEnter(engine::Collider& other) {
    if (OnTrigger.HasListeners()) {
        OnTrigger.Raise(other);
    }
}
