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

std::vector<std::string>& StageTypeNames() {
    static std::vector<std::string> names;
    return names;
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
    const std::vector<std::string>& names = StageTypeNames();
    return std::any_of(names.begin(), names.end(),
                       [&prefab](const std::string& name) { return prefab.HasComponent(name); });
}

void StageComponentTypes::AddStageTypeName(const std::string& name) {
    std::vector<std::string>& names = StageTypeNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
    }
}
