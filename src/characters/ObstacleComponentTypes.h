#pragma once

/// Makes the obstacles known to templates: "MovingObstacle", "CircularMovement", "BreakingObstacle",
/// "BreakingObstaclePart", "SnowMan", "ChristmasTree", "Hydrant", "RagdollObstacle" and "Car" (fields
/// as each type's `ReadFields` lists), with the ragdoll parts the Christmas tree uses and the engine's
/// physics and render components. Safe to call more than once; main thread, before obstacle templates
/// are loaded.
class ObstacleComponentTypes {
public:
    /// Registers every type above with the process-wide component registry.
    static void Register();
};
