/*
 * Registers the basic stage parts, `Stage`, `FootballGoal`, `Coin` and `GameKey`, together with
 * the physics, render, pool and effect types.
 */
#include "levels/StageComponents.h"

#include "common/EffectHandler.h"
#include "common/PoolObject.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsComponentTypes.h"
#include "engine/render/RenderComponentTypes.h"
#include "levels/Coin.h"
#include "levels/FootballGoal.h"
#include "levels/GameKey.h"
#include "levels/Stage.h"

void StageComponents::Register() {
    engine::PhysicsComponentTypes::Register();
    engine::RenderComponentTypes::Register();
    PoolObject::Register();
    EffectHandler::Register();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    // Goes straight to the registry, so this call adds nothing to the list that
    // `StageComponentTypes::IsStageTemplate` searches.
    registry.Register<Stage>("Stage", &Stage::ReadFields);
    registry.Register<FootballGoal>("FootballGoal", &FootballGoal::ReadFields);
    registry.Register<Coin>("Coin", &Coin::ReadFields);
    registry.Register<GameKey>("GameKey", &GameKey::ReadFields);
}
