#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

namespace engine {
class FieldReader;
class Rigidbody;
}

/// One piece of a breakable obstacle, on an object with its own (kinematic) rigid body. Until it is
/// broken it reports every contact with the ball to its obstacle; `Break` turns its body dynamic and
/// knocks it away.
class BreakingObstaclePart : public engine::Component {
public:
    /// Raised, from the physics step, for every contact with an object carrying `Ball` while the part
    /// is whole: the velocity of the ball relative to the part, and the point of the first contact.
    engine::Event<engine::Vector3, engine::Vector3> OnCollide;

    /// True once broken.
    bool IsBreaking() const { return isBreaking; }

    /// Knocks the part away: its body turns dynamic and receives at the world point `position` an
    /// impulse of length |`force`| × `forceCoefficient`, along `force` plus a random offset drawn per
    /// axis between `minOffset` and `maxOffset`. The part is broken afterwards (also without a body).
    void Break(const engine::Vector3& force, const engine::Vector3& position);

    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Template fields: "minOffset", "maxOffset" (3-vectors), "forceCoefficient" (float).
    static void ReadFields(BreakingObstaclePart& part, engine::FieldReader& reader);

    engine::Vector3 minOffset{0.0f};
    engine::Vector3 maxOffset{0.0f};
    float forceCoefficient = 1.0f;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Rigidbody> body;
    bool isBreaking = false;
};
