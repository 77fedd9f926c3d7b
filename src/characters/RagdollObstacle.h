#pragma once

#include "engine/core/Component.h"

namespace engine {
class FieldReader;
}

/// A loose body (a traffic cone, a beach ball) that is shoved along the ball's flight the first time
/// the ball passes through its trigger: its own rigid body gets, for one physics step, a force of the
/// ball's velocity × `forceCoefficient`. Once.
class RagdollObstacle : public engine::Component {
public:
    /// True until the ball has passed through.
    bool IsRagdollAvailable() const { return isRagdollAvailable; }

    void OnTriggerEnter(engine::Collider& other) override;

    /// Template fields: "forceCoefficient" (float).
    static void ReadFields(RagdollObstacle& obstacle, engine::FieldReader& reader);

    float forceCoefficient = 1.0f;

private:
    bool isRagdollAvailable = true;
};
