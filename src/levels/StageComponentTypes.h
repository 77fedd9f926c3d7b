#pragma once

#include "common/StageType.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Template.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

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
        AddStageType(name, [](const engine::Template& prefab) -> std::optional<StageType> {
            T stage;
            return prefab.ReadRootFields(stage) ? std::optional<StageType>(stage.Type()) : std::nullopt;
        });
    }
    /// True when the root of `prefab` carries a stage (a type registered through `RegisterStageType`).
    static bool IsStageTemplate(const engine::Template& prefab);
    /// The theme of the stage at the root of `prefab`, read without building it; nullopt when it
    /// carries none.
    static std::optional<StageType> TemplateStageType(const engine::Template& prefab);

private:
    using TypeReader = std::function<std::optional<StageType>(const engine::Template&)>;
    static void AddStageType(const std::string& name, TypeReader readType);
};
