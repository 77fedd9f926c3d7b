#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class FieldReader;
}

class BreakingObstaclePart;

/// An obstacle made of parts that all fly apart, once, when the ball hits any of them fast enough.
/// Slower hits change nothing, so a later harder hit still breaks it.
class BreakingObstacle : public engine::Component {
public:
    /// Raised once, from the physics step, with the point of the breaking contact, after every part
    /// was knocked away.
    engine::Event<engine::Vector3> OnBreak;

    /// True once broken.
    bool IsBreaking() const { return isBreaking; }

    /// Template fields: "breakingParts" (references to `BreakingObstaclePart`s), "minVelocityForBreak"
    /// (the contact speed that breaks it, not negative).
    static void ReadFields(BreakingObstacle& obstacle, engine::FieldReader& reader);

    std::vector<engine::Ref<BreakingObstaclePart>> breakingParts;
    float minVelocityForBreak = 5.0f;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void HandleCollide(const engine::Vector3& velocity, const engine::Vector3& position);

    bool isBreaking = false;
    engine::Connections partConnections;
};
