/*
 * Runs a pick-up in a fixed order: the coin's own event, the static event, then the effect. The
 * first handler may destroy the coin, so whatever the later steps need is taken beforehand: a copy
 * of the position, and references to the parent object and to the coin itself.
 */
#include "levels/Coin.h"

#include "ball/BallContact.h"
#include "common/EffectHandler.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "levels/StageEffect.h"

namespace {

constexpr float COLLISION_EFFECT_LIFETIME = 1.0f;

}

void Coin::OnTriggerEnter(engine::Collider& other) {
    if (isCoinsCollected || !BallContact::HasBallPhysics(other)) {
        return;
    }
    // The stage destroys the coin from its handler; outside a frame that happens at once, so the
    // coin checks it still exists before it goes on.
    const engine::Vector3 position = GetTransform().Position();
    // Kept as a reference to the object, because a handler may remove the parent as well; it is
    // turned into a transform only after both events.
    engine::Ref<engine::GameObject> parent(GetTransform().Parent() ? &GetTransform().Parent()->Owner()
                                                                   : nullptr);
    engine::Ref<Coin> self(this);
    OnCoinsCollected.Raise(*this);
    if (self) {
        OnCoinCollected.Raise(*this);
    }
    engine::Transform* parentTransform = parent ? &parent->GetTransform() : nullptr;
    if (EffectHandler* effect =
            StageEffect::Play(collisionEffectPrefab, position, parentTransform, COLLISION_EFFECT_LIFETIME)) {
        effect->GetTransform().SetPosition(position);
    }
    // The flag is a member, so it may be written only if the coin outlived its handlers.
    if (self) {
        isCoinsCollected = true;
    }
}

void Coin::OnDestroy() {
    if (engine::GameObject* effect = idleEffect.Get()) {
        engine::GameObject::Destroy(*effect);
    }
}

void Coin::ReadFields(Coin& coin, engine::FieldReader& reader) {
    int count = coin.addedCoinsCount;
    // When nothing is read the coin keeps its current value; a read -2 is logged and stored as 0.
    if (reader.Read("addedCoinsCount", count)) {
        if (count < 0) {
            engine::Log::Error("Coin: addedCoinsCount must not be negative, got {}; 0 is used", count);
            count = 0;
        }
        coin.addedCoinsCount = count;
    }
    reader.Read("idleEffect", coin.idleEffect);
    reader.Read("collisionEffectPrefab", coin.collisionEffectPrefab);
}
