#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

namespace engine {
class FieldReader;
class Rigidbody;
}

/// A loose accessory of a character (a hat, a piece of a decoration) that flies off once when hit.
/// Its body stays kinematic until the hit.
class Equipment : public engine::Component {
public:
    /// Scale of the impulse a hit gives: impulse = velocity × forceCoefficient.
    float ForceCoefficient() const { return forceCoefficient; }
    void SetForceCoefficient(float value) { forceCoefficient = value; }
    /// The body knocked off; when unset, the accessory's own body is used at the hit.
    engine::Rigidbody* MainRigidbody() const { return mainRigidbody.Get(); }
    void SetMainRigidbody(engine::Rigidbody* value);
    /// True once the accessory has been knocked off.
    bool WasBreak() const { return wasBreak; }

    /// Knocks the accessory off: its body turns dynamic and gets the impulse velocity ×
    /// `ForceCoefficient()` at the world point `position`. Only the first call with a body acts;
    /// without any body nothing happens.
    void Break(const engine::Vector3& velocity, const engine::Vector3& position);

    /// Template fields: "forceCoefficient" (float), "mainRigidbody" (a reference to a rigid body).
    static void ReadFields(Equipment& equipment, engine::FieldReader& reader);

private:
    float forceCoefficient = 1.0f;
    engine::Ref<engine::Rigidbody> mainRigidbody;
    bool wasBreak = false;
};
