#pragma once

#include "characters/ControllerAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class FieldReader;
}

class Enemy;
class MovingObstacle;

/// A goal guarded by defenders and moving obstacles that all freeze when one of the defenders is
/// knocked down: every obstacle stops for good, every defender switches to `afterCollisionController`,
/// and those still standing turn to face yaw 180.
class MovingFootballGoal : public engine::Component {
public:
    /// Template fields: "enemies" (references to `Enemy`s), "allMovingObstacles" (references to
    /// `MovingObstacle`s), "afterCollisionController" (a controller name).
    static void ReadFields(MovingFootballGoal& goal, engine::FieldReader& reader);

    std::vector<engine::Ref<Enemy>> enemies;
    std::vector<engine::Ref<MovingObstacle>> allMovingObstacles;
    ControllerAsset afterCollisionController;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void HandleRagdollEnable(const Enemy& fallen);

    engine::Connections ragdollConnections;
};
