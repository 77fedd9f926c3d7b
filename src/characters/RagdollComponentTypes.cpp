/*
 * Fills the component registry so that templates can create ragdoll parts by name. The engine's
 * physics components go in first, then the types here, paired with their field readers except
 * `PhysicsPart`, which is registered without one.
 */
#include "characters/RagdollComponentTypes.h"

#include "characters/Bone.h"
#include "characters/Equipment.h"
#include "characters/PhysicsPart.h"
#include "characters/Ragdoll.h"
#include "characters/RagdollCopypaster.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsComponentTypes.h"

void RagdollComponentTypes::Register() {
    engine::PhysicsComponentTypes::Register();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    registry.Register<Bone>("Bone", &Bone::ReadFields);
    registry.Register<Ragdoll>("Ragdoll", &Ragdoll::ReadFields);
    registry.Register<Equipment>("Equipment", &Equipment::ReadFields);
    registry.Register<PhysicsPart>("PhysicsPart");
    registry.Register<RagdollCopypaster>("RagdollCopypaster", &RagdollCopypaster::ReadFields);
}
