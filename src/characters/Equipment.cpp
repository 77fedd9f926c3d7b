/*
 * Holds an accessory's body and knocks it loose on the first hit that finds one.
 */
#include "characters/Equipment.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

void Equipment::ReadFields(Equipment& equipment, engine::FieldReader& reader) {
    reader.Read("forceCoefficient", equipment.forceCoefficient);
    reader.Read("mainRigidbody", equipment.mainRigidbody);
}

void Equipment::SetMainRigidbody(engine::Rigidbody* value) {
    mainRigidbody = value;
}

void Equipment::Break(const engine::Vector3& velocity, const engine::Vector3& position) {
    if (wasBreak) {
        return;
    }
    engine::Rigidbody* body = mainRigidbody.Get();
    if (!body) {
        body = GetGameObject().GetComponent<engine::Rigidbody>();
        mainRigidbody = body;
    }
    if (!body) {
        return;
    }
    // Forces do not move a kinematic body, so it turns dynamic before the impulse.
    body->SetIsKinematic(false);
    body->AddForceAtPosition(velocity * forceCoefficient, position, engine::ForceMode::Impulse);
    // Set last, so a hit that found no body leaves the accessory breakable.
    wasBreak = true;
}
