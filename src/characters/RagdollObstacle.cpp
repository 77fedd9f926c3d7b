/*
 * Shoves the object's own rigid body along the ball's velocity on the first trigger contact with a
 * ball, then ignores every later one.
 */
#include "characters/RagdollObstacle.h"

#include "ball/BallContact.h"
#include "ball/BallPhysics.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

void RagdollObstacle::OnTriggerEnter(engine::Collider& other) {
    BallPhysics* ball = isRagdollAvailable ? BallContact::BallPhysicsOf(other) : nullptr;
    if (!ball) {
        return;
    }
    // Spent before the checks below, so a ball at rest or a missing body also uses up the one
    // shove.
    isRagdollAvailable = false;
    engine::Rigidbody* body = GetGameObject().GetComponent<engine::Rigidbody>();
    const engine::Vector3 velocity = ball->Velocity();
    const float speed = glm::length(velocity);
    if (body && speed > 0.0f) {
        body->AddForce(velocity / speed * forceCoefficient * speed, engine::ForceMode::Force);
    }
}

void RagdollObstacle::ReadFields(RagdollObstacle& obstacle, engine::FieldReader& reader) {
    reader.Read("forceCoefficient", obstacle.forceCoefficient);
}
