/*
 * Reacts to the first ball contact by latching a flag and instantiating the effect template at the
 * hydrant's position.
 */
#include "characters/Hydrant.h"

#include "ball/BallContact.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"

void Hydrant::OnCollisionEnter(const engine::Collision& collision) {
    if (isEffectPlayed || !collision.collider || !BallContact::HasBallPhysics(*collision.collider)) {
        return;
    }
    // Set even when no effect is assigned, and before the copy is made, so later ball contacts
    // stop at the check above.
    isEffectPlayed = true;
    if (waterEffectPrefab) {
        waterEffectPrefab->Instantiate(GetTransform().Position(), engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f),
                                       GetTransform().Parent());
    }
}

void Hydrant::ReadFields(Hydrant& hydrant, engine::FieldReader& reader) {
    reader.Read("waterEffectPrefab", hydrant.waterEffectPrefab);
}
