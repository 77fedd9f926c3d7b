#pragma once

#include "engine/core/ComponentRegistry.h"

#include <string>
#include <utility>

namespace engine {
class Template;
}

/// Makes everything a stage template names known to templates: "Stage", "BonusStage", "FootballGoal",
/// "MovingFootballGoal", "Coin", "GameKey", "Tribune", the pool marker, effects with their particle
/// systems and trails, the defenders and their animations, the obstacles, and the engine's physics and
/// mesh renderer components. Safe to call more than once; main thread, before stage templates are
/// loaded.
class StageComponentTypes {
public:
    /// Registers every type above with the process-wide component registry.
    static void Register();
    /// Registers `T`, `Stage` or a type derived from it, under `name` with `readFields`, and counts
    /// templates whose root carries it as stage templates.
    template <typename T, typename F>
    static void RegisterStageType(const std::string& name, F readFields) {
        engine::ComponentRegistry::Instance().Register<T>(name, std::move(readFields));
        AddStageTypeName(name);
    }
    /// True when the root of `prefab` carries a stage (a type registered through `RegisterStageType`).
    static bool IsStageTemplate(const engine::Template& prefab);

private:
    static void AddStageTypeName(const std::string& name);
};
