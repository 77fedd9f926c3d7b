/*
 * Knocks all ornaments off a tree once, on either of two paths. Collision parts lead to
 * HandleCollision and trigger parts to HandleTrigger; both check the ball and its speed, then call
 * BreakAll, which passes one velocity and point to every ornament. The subscriptions made in Awake
 * stay until OnDestroy, so after the break it is isBreaking that turns later events away.
 */
#include "characters/ChristmasTree.h"

#include "ball/BallContact.h"
#include "ball/BallPhysics.h"
#include "characters/Equipment.h"
#include "characters/FieldChecks.h"
#include "characters/PhysicsPart.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

void ChristmasTree::Awake() {
    for (const engine::Ref<PhysicsPart>& entry : collisionParts) {
        if (PhysicsPart* part = entry.Get()) {
            partConnections +=
                part->OnCollision.Subscribe([this](const engine::Collision& c) { HandleCollision(c); });
        }
    }
    for (const engine::Ref<PhysicsPart>& entry : triggerParts) {
        if (PhysicsPart* part = entry.Get()) {
            partConnections +=
                part->OnTrigger.Subscribe([this](engine::Collider& other) { HandleTrigger(other); });
        }
    }
}

void ChristmasTree::OnDestroy() {
    // The subscribed handlers capture this, so they have to be released before the tree is gone.
    partConnections.Clear();
}

void ChristmasTree::HandleCollision(const engine::Collision& collision) {
    // The cheap tests come first, and the collider's null test must precede its use in
    // HasBallPhysics.
    if (isBreaking || collision.contactCount < 1 || !collision.collider ||
        !BallContact::HasBallPhysics(*collision.collider) ||
        glm::length(collision.relativeVelocity) < minVelocityForBreak) {
        return;
    }
    BreakAll(collision.relativeVelocity, collision.GetContact(0).point);
}

void ChristmasTree::HandleTrigger(engine::Collider& other) {
    // A broken tree yields nullptr without looking for the ball, so the single test below covers
    // both cases.
    BallPhysics* ball = isBreaking ? nullptr : BallContact::BallPhysicsOf(other);
    if (!ball) {
        return;
    }
    // A trigger event brings only the other collider, with no contact point or relative velocity,
    // so the ball's own velocity and position are used instead.
    const engine::Vector3 velocity = ball->Velocity();
    // The limit itself is excluded here, unlike for solid contacts: at exactly 3 with the default,
    // a collision sheds the ornaments and a fly-through does not.
    if (glm::length(velocity) > minVelocityForBreak) {
        BreakAll(velocity, ball->GetTransform().Position());
    }
}

void ChristmasTree::BreakAll(const engine::Vector3& velocity, const engine::Vector3& position) {
    // Set before the loop, so an event set off by an ornament's Break finds the tree already
    // broken.
    isBreaking = true;
    for (const engine::Ref<Equipment>& entry : equipments) {
        if (Equipment* ornament = entry.Get()) {
            ornament->Break(velocity, position);
        }
    }
}

void ChristmasTree::ReadFields(ChristmasTree& tree, engine::FieldReader& reader) {
    reader.Read("equipments", tree.equipments);
    reader.Read("collisionParts", tree.collisionParts);
    reader.Read("triggerParts", tree.triggerParts);
    FieldChecks::ReadNonNegative(reader, "minVelocityForBreak", tree.minVelocityForBreak);
}
