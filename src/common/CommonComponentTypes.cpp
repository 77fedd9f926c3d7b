/*
 * Binds the component names used in templates to C++ types and the functions that read their
 * fields, after the engine's render components are registered.
 */
#include "common/CommonComponentTypes.h"

#include "common/EffectHandler.h"
#include "common/PoolObject.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderComponentTypes.h"

void CommonComponentTypes::Register() {
    engine::RenderComponentTypes::Register();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    registry.Register<PoolObject>("PoolObject", &PoolObject::ReadFields);
    registry.Register<EffectHandler>("EffectHandler", &EffectHandler::ReadFields);
}
