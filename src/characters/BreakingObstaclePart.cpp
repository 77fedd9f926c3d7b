/*
 * Reports ball contacts through OnCollide and, when told to, turns the piece into a loose body
 * with a push. A contact alone does not break the part: a listener judges the speed and calls
 * Break. From then on isBreaking keeps further contacts from being reported.
 */
#include "characters/BreakingObstaclePart.h"

#include "ball/BallContact.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

void BreakingObstaclePart::Awake() {
    body = GetGameObject().GetComponent<engine::Rigidbody>();
    if (!body) {
        engine::Log::Error("BreakingObstaclePart {}: needs a Rigidbody on its object", Name());
    }
}

void BreakingObstaclePart::OnCollisionEnter(const engine::Collision& collision) {
    // The order matters: the collider is tested for null before it is dereferenced, and the
    // contact count guards GetContact(0) below.
    if (isBreaking || collision.contactCount < 1 || !collision.collider ||
        !BallContact::HasBall(*collision.collider)) {
        return;
    }
    OnCollide.Raise(collision.relativeVelocity, collision.GetContact(0).point);
}

void BreakingObstaclePart::Break(const engine::Vector3& force, const engine::Vector3& position) {
    // Strength is measured before the offset is added, so the offset bends only the direction. A
    // force of (3, 0, 4) gives magnitude 5; with offset (0, 5, 0) the push points along (3, 5, 4)
    // but still has length 5 × forceCoefficient.
    const float magnitude = glm::length(force);
    const engine::Vector3 offset(engine::Random::Range(minOffset.x, maxOffset.x),
                                 engine::Random::Range(minOffset.y, maxOffset.y),
                                 engine::Random::Range(minOffset.z, maxOffset.z));
    const engine::Vector3 direction = force + offset;
    // Set ahead of the body check, so a part without a body counts as broken too.
    isBreaking = true;
    engine::Rigidbody* rigidbody = body.Get();
    if (!rigidbody) {
        return;
    }
    // A kinematic body does not respond to impulses, so it has to become dynamic first.
    rigidbody->SetIsKinematic(false);
    const float length = glm::length(direction);
    // A direction that cancels out has no way to push; the piece just drops.
    if (length > 0.0f) {
        rigidbody->AddForceAtPosition(direction / length * magnitude * forceCoefficient, position,
                                      engine::ForceMode::Impulse);
    }
}

void BreakingObstaclePart::ReadFields(BreakingObstaclePart& part, engine::FieldReader& reader) {
    reader.Read("minOffset", part.minOffset);
    reader.Read("maxOffset", part.maxOffset);
    reader.Read("forceCoefficient", part.forceCoefficient);
}
