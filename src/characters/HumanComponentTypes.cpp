/*
 * Makes the character components known to the engine's registry under the names given here. Each
 * name is paired with the component's type and, where it has template fields, the function that
 * reads them. The ragdoll and render types are registered along the way, so one call covers all
 * three groups.
 */
#include "characters/HumanComponentTypes.h"

#include "characters/AnimatorSwitch.h"
#include "characters/Enemy.h"
#include "characters/EnemyAnimation.h"
#include "characters/EnemyAnimationEvent.h"
#include "characters/GoalKeeperAnimation.h"
#include "characters/HumanInfo.h"
#include "characters/NpcAnimation.h"
#include "characters/Player.h"
#include "characters/RagdollComponentTypes.h"
#include "characters/RandomDanceAnimation.h"
#include "characters/SkinAttachment.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderComponentTypes.h"

void HumanComponentTypes::Register() {
    RagdollComponentTypes::Register();
    engine::RenderComponentTypes::Register();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    registry.Register<HumanInfo>("HumanInfo", &HumanInfo::ReadFields);
    registry.Register<SkinAttachment>("SkinAttachment", &SkinAttachment::ReadFields);
    registry.Register<Enemy>("Enemy", &Enemy::ReadFields);
    registry.Register<Player>("Player", &Player::ReadFields);
    registry.Register<AnimatorSwitch>("AnimatorSwitch", &AnimatorSwitch::ReadFields);
    registry.Register<EnemyAnimation>("EnemyAnimation", &EnemyAnimation::ReadFields);
    // Registered without a reader because it has no template fields; Enemy also adds one itself
    // when the animated body lacks it.
    registry.Register<EnemyAnimationEvent>("EnemyAnimationEvent");
    registry.Register<GoalKeeperAnimation>("GoalKeeperAnimation", &GoalKeeperAnimation::ReadFields);
    registry.Register<NpcAnimation>("NpcAnimation", &NpcAnimation::ReadFields);
    registry.Register<RandomDanceAnimation>("RandomDanceAnimation", &RandomDanceAnimation::ReadFields);
}
