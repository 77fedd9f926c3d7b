/*
 * Binds the obstacle component classes to the names templates use for them. Register first runs
 * the registrations of the shared and ragdoll types, then adds each obstacle with its ReadFields
 * function, which fills a component's fields from a template.
 */
#include "characters/ObstacleComponentTypes.h"

#include "characters/BreakingObstacle.h"
#include "characters/BreakingObstaclePart.h"
#include "characters/Car.h"
#include "characters/ChristmasTree.h"
#include "characters/CircularMovement.h"
#include "characters/Hydrant.h"
#include "characters/MovingObstacle.h"
#include "characters/RagdollComponentTypes.h"
#include "characters/RagdollObstacle.h"
#include "characters/SnowMan.h"
#include "common/CommonComponentTypes.h"
#include "engine/core/ComponentRegistry.h"

void ObstacleComponentTypes::Register() {
    // Obstacle templates name effects (puffs of snow, sprays) and pool markers.
    CommonComponentTypes::Register();
    // Comes along because some obstacles are built from ragdoll parts.
    RagdollComponentTypes::Register();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    // The string is the key a template names the type by, so it must stay as it is even if the
    // class is renamed.
    registry.Register<MovingObstacle>("MovingObstacle", &MovingObstacle::ReadFields);
    registry.Register<CircularMovement>("CircularMovement", &CircularMovement::ReadFields);
    registry.Register<BreakingObstacle>("BreakingObstacle", &BreakingObstacle::ReadFields);
    registry.Register<BreakingObstaclePart>("BreakingObstaclePart", &BreakingObstaclePart::ReadFields);
    registry.Register<SnowMan>("SnowMan", &SnowMan::ReadFields);
    registry.Register<ChristmasTree>("ChristmasTree", &ChristmasTree::ReadFields);
    registry.Register<Hydrant>("Hydrant", &Hydrant::ReadFields);
    registry.Register<RagdollObstacle>("RagdollObstacle", &RagdollObstacle::ReadFields);
    registry.Register<Car>("Car", &Car::ReadFields);
}
