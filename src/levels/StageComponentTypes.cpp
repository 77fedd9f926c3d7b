#include "levels/StageComponentTypes.h"

#include "characters/HumanComponentTypes.h"
#include "characters/ObstacleComponentTypes.h"
#include "common/CommonComponentTypes.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsComponentTypes.h"
#include "levels/BonusStage.h"
#include "levels/Coin.h"
#include "levels/FootballGoal.h"
#include "levels/GameKey.h"
#include "levels/MovingFootballGoal.h"
#include "levels/Stage.h"

void StageComponentTypes::Register() {
    engine::PhysicsComponentTypes::Register();
    CommonComponentTypes::Register();
    HumanComponentTypes::Register();
    ObstacleComponentTypes::Register();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    registry.Register<Stage>("Stage", &Stage::ReadFields);
    registry.Register<FootballGoal>("FootballGoal", &FootballGoal::ReadFields);
    registry.Register<Coin>("Coin", &Coin::ReadFields);
    registry.Register<GameKey>("GameKey", &GameKey::ReadFields);
    registry.Register<BonusStage>("BonusStage", &BonusStage::ReadFields);
    registry.Register<MovingFootballGoal>("MovingFootballGoal", &MovingFootballGoal::ReadFields);
}
