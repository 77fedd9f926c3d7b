/*
 * Shows a glow from `Start` until the ball arrives, then replaces it with a burst and raises the
 * event. `currentEffect` tracks whichever of the two was started last, so the glow can be handed
 * back at pick-up. The burst starts before the event because the handler may destroy the key whose
 * transforms it needs.
 */
#include "levels/GameKey.h"

#include "ball/BallContact.h"
#include "common/EffectHandler.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "levels/StageEffect.h"

namespace {

constexpr float COLLECT_EFFECT_LIFETIME = 3.0f;

// Gives the fallback when the point is unset or its object no longer exists.
engine::Transform& PointOr(const engine::Ref<engine::GameObject>& point, engine::Transform& fallback) {
    engine::GameObject* at = point.Get();
    return at ? at->GetTransform() : fallback;
}

}

void GameKey::Start() {
    if (!idleEffect) {
        return;
    }
    engine::Transform& at = PointOr(idleEffectTransform, GetTransform());
    currentEffect = StageEffect::PlayLooping(idleEffect, at.Position(), &at, true);
}

void GameKey::OnTriggerEnter(engine::Collider& other) {
    if (isKeyCollected || !BallContact::HasBall(other)) {
        return;
    }
    if (EffectHandler* glow = currentEffect.Get()) {
        StageEffect::Return(*glow);
        currentEffect = nullptr;
    }
    if (collectEffect) {
        engine::Transform& at = PointOr(collectEffectTransform, GetTransform());
        // Attached to the key's parent, not to the key, which the stage destroys on pick-up.
        currentEffect =
            StageEffect::Play(collectEffect, at.Position(), GetTransform().Parent(), COLLECT_EFFECT_LIFETIME);
    }
    // The stage destroys the key from its handler, at once when no frame is running.
    engine::Ref<GameKey> self(this);
    OnGameKeyCollected.Raise();
    if (self) {
        isKeyCollected = true;
    }
}

void GameKey::ReadFields(GameKey& key, engine::FieldReader& reader) {
    reader.Read("collectEffect", key.collectEffect);
    reader.Read("idleEffect", key.idleEffect);
    reader.Read("collectEffectTransform", key.collectEffectTransform);
    reader.Read("idleEffectTransform", key.idleEffectTransform);
}
