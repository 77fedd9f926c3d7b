/*
 * Ties component names in templates to the C++ types built for them, and keeps a separate list of
 * the names that count as stages. `RegisterStageType` feeds both: the registry gets the type and
 * its field reader, the list gets the name and a function that reads the theme. The two template
 * queries search only that list, so until `Register` has filled it they find no stage.
 */
#include "levels/StageComponentTypes.h"

#include "characters/HumanComponentTypes.h"
#include "characters/ObstacleComponentTypes.h"
#include "common/CommonComponentTypes.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsComponentTypes.h"
#include "levels/BonusStage.h"
#include "levels/Coin.h"
#include "levels/FootballGoal.h"
#include "levels/GameKey.h"
#include "levels/MovingFootballGoal.h"
#include "levels/Stage.h"
#include "levels/Tribune.h"

#include <algorithm>
#include <vector>

namespace {

struct StageTypeEntry {
    std::string name;
    std::function<std::optional<StageType>(const engine::Template&)> readType;
};

// Built on the first call, so a registration finds the list ready however early it runs.
std::vector<StageTypeEntry>& StageTypes() {
    static std::vector<StageTypeEntry> types;
    return types;
}

}

void StageComponentTypes::Register() {
    engine::PhysicsComponentTypes::Register();
    CommonComponentTypes::Register();
    HumanComponentTypes::Register();
    ObstacleComponentTypes::Register();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    RegisterStageType<Stage>("Stage", &Stage::ReadFields);
    registry.Register<FootballGoal>("FootballGoal", &FootballGoal::ReadFields);
    registry.Register<Coin>("Coin", &Coin::ReadFields);
    registry.Register<GameKey>("GameKey", &GameKey::ReadFields);
    RegisterStageType<BonusStage>("BonusStage", &BonusStage::ReadFields);
    registry.Register<MovingFootballGoal>("MovingFootballGoal", &MovingFootballGoal::ReadFields);
    registry.Register<Tribune>("Tribune", &Tribune::ReadFields);
}

bool StageComponentTypes::IsStageTemplate(const engine::Template& prefab) {
    const std::vector<StageTypeEntry>& types = StageTypes();
    return std::any_of(types.begin(), types.end(),
                       [&prefab](const StageTypeEntry& type) { return prefab.HasComponent(type.name); });
}

// Entries are tried in registration order and the first name found decides, even if its reader
// then answers nullopt. `Register` adds "Stage" before "BonusStage", so "Stage" would win on a
// template carrying both.
std::optional<StageType> StageComponentTypes::TemplateStageType(const engine::Template& prefab) {
    for (const StageTypeEntry& type : StageTypes()) {
        if (prefab.HasComponent(type.name)) {
            return type.readType(prefab);
        }
    }
    return std::nullopt;
}

// A name already listed keeps its first reader, so running `Register` again does not lengthen the
// list.
void StageComponentTypes::AddStageType(const std::string& name, TypeReader readType) {
    std::vector<StageTypeEntry>& types = StageTypes();
    const auto known = std::find_if(types.begin(), types.end(),
                                    [&name](const StageTypeEntry& type) { return type.name == name; });
    if (known == types.end()) {
        types.push_back({name, std::move(readType)});
    }
}
