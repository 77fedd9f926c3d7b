#pragma once

/// Makes everything a stage template names known to templates: "Stage", "BonusStage", "FootballGoal",
/// "MovingFootballGoal", "Coin", "GameKey", the pool marker, effects with their particle systems and
/// trails, the defenders and their animations, the obstacles, and the engine's physics and mesh
/// renderer components. Safe to call
/// more than once; main thread, before stage templates are loaded.
class StageComponentTypes {
public:
    /// Registers every type above with the process-wide component registry.
    static void Register();
};
