#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Collider;
struct Collision;
}

/// Forwards the contact and trigger notifications of its object to listeners elsewhere.
class PhysicsPart : public engine::Component {
public:
    /// Raised, from the physics step, when a contact of this object begins (only while someone listens).
    engine::Event<const engine::Collision&> OnCollision;
    /// Raised, from the physics step, when a collider enters this object's trigger or this object
    /// enters another's (only while someone listens).
    engine::Event<engine::Collider&> OnTrigger;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
};
