/*
 * Breaks a group of parts together at the first hit that is fast enough. Awake subscribes to each
 * part's OnCollide; HandleCollide hands the same velocity and point to every part, raises OnBreak
 * and then drops the subscriptions.
 */
#include "characters/BreakingObstacle.h"

#include "characters/BreakingObstaclePart.h"
#include "characters/FieldChecks.h"
#include "engine/core/FieldReader.h"

void BreakingObstacle::Awake() {
    // Listeners are attached only here, so a part added to the list later is knocked away with the
    // rest but cannot start the break.
    for (const engine::Ref<BreakingObstaclePart>& entry : breakingParts) {
        if (BreakingObstaclePart* part = entry.Get()) {
            partConnections +=
                part->OnCollide.Subscribe([this](engine::Vector3 velocity, engine::Vector3 position) {
                    HandleCollide(velocity, position);
                });
        }
    }
}

void BreakingObstacle::OnDestroy() {
    // The handlers capture this, so they must not outlive the obstacle.
    partConnections.Clear();
}

void BreakingObstacle::HandleCollide(const engine::Vector3& velocity, const engine::Vector3& position) {
    // A speed equal to the limit breaks it: with 5, a hit at 5.0 counts and one at 4.9 does not.
    if (isBreaking || glm::length(velocity) < minVelocityForBreak) {
        return;
    }
    for (const engine::Ref<BreakingObstaclePart>& entry : breakingParts) {
        if (BreakingObstaclePart* part = entry.Get()) {
            part->Break(velocity, position);
        }
    }
    OnBreak.Raise(position);
    isBreaking = true;
    partConnections.Clear();
}

void BreakingObstacle::ReadFields(BreakingObstacle& obstacle, engine::FieldReader& reader) {
    reader.Read("breakingParts", obstacle.breakingParts);
    FieldChecks::ReadNonNegative(reader, "minVelocityForBreak", obstacle.minVelocityForBreak);
}
