/*
 * Drives an effect through two lists of references, filled from a template, by a setter or by a
 * search of the object's children. Playing touches the particle systems alone, while clearing and
 * stopping reach the trails as well. A listed object may be gone by the time it is needed, so each
 * entry is tested before use. A timed play hands the whole object to the `PoolManager`, or
 * destroys it later when no pool exists.
 */
#include "common/EffectHandler.h"

#include "common/PoolManager.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Tween.h"
#include "engine/core/Tweens.h"

void EffectHandler::ReadFields(EffectHandler& effect, engine::FieldReader& reader) {
    reader.Read("particleSystems", effect.particleSystems);
    reader.Read("trailsRenderer", effect.trailsRenderer);
}

void EffectHandler::PlayEffect(float destroyTime) {
    for (const auto& system : particleSystems) {
        if (system) {
            system->Play(true);
        }
    }
    // A time near 0 means that the effect stays until something else removes it, not that it goes
    // at once.
    if (engine::Approximately(destroyTime, 0.0f)) {
        return;
    }
    if (PoolManager* pool = PoolManager::Instance()) {
        pool->Push(GetGameObject(), destroyTime);
        return;
    }
    // Without a pool the effect would stay in the scene for ever; it goes the way an unpooled copy
    // returned to the pool goes.
    engine::Tweens::DelayedCall(destroyTime, [this] {
        // The lambda holds a bare `this`, so the call carries this component as its id, by which
        // `Tweens::Kill` can cancel it.
        engine::GameObject::Destroy(GetGameObject());
    }).SetId(*this);
}

void EffectHandler::PlayLoopingEffect(bool isNeedLoop) {
    for (const auto& system : particleSystems) {
        if (!system) {
            continue;
        }
        system->Play(true);
        system->SetLooping(isNeedLoop);
    }
}

void EffectHandler::Clear() {
    for (const auto& system : particleSystems) {
        if (system) {
            system->Clear(true);
        }
    }
    for (const auto& trail : trailsRenderer) {
        if (trail) {
            trail->Clear();
        }
    }
}

void EffectHandler::StopEffect() {
    for (const auto& system : particleSystems) {
        if (system) {
            system->Stop(true, false);
        }
    }
    for (const auto& trail : trailsRenderer) {
        if (trail) {
            trail->SetEnabled(false);
        }
    }
}

void EffectHandler::FillParticleSystemsAndTrailsRendererDEBUG() {
    // Emptied first, so that a second call doesn't list the same parts twice.
    particleSystems.clear();
    for (engine::ParticleSystem* system :
         GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
        particleSystems.emplace_back(system);
    }
    trailsRenderer.clear();
    for (engine::TrailRenderer* trail :
         GetGameObject().GetComponentsInChildren<engine::TrailRenderer>(true)) {
        trailsRenderer.emplace_back(trail);
    }
}
