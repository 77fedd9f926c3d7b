/*
 * Starts pooled effects and hands them back. `Play` and `PlayLooping` both get their copy from
 * `Take`, which does all the checking, and differ only in how they start it; a null from `Take`
 * passes through to their caller.
 */
#include "levels/StageEffect.h"

#include "common/EffectHandler.h"
#include "common/PoolManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

EffectHandler* StageEffect::Take(const std::shared_ptr<const engine::Template>& prefab,
                                 const engine::Vector3& position, engine::Transform* parent) {
    // A missing template is an ordinary case and stays silent, while the two failures below are
    // logged.
    if (!prefab) {
        return nullptr;
    }
    PoolManager* pool = PoolManager::Instance();
    if (!pool) {
        engine::Log::Error("No object pool to take the effect \"{}\" from", prefab->Name());
        return nullptr;
    }
    // Checked on the template before `Pop`, so no copy leaves the pool that could not be played.
    if (!prefab->HasComponent<EffectHandler>()) {
        engine::Log::Error("The effect template \"{}\" has no EffectHandler; it is not played",
                           prefab->Name());
        return nullptr;
    }
    return pool->Pop<EffectHandler>(*prefab, position, parent);
}

EffectHandler* StageEffect::Play(const std::shared_ptr<const engine::Template>& prefab,
                                 const engine::Vector3& position, engine::Transform* parent, float lifetime) {
    EffectHandler* effect = Take(prefab, position, parent);
    if (effect) {
        effect->PlayEffect(lifetime);
    }
    return effect;
}

// No lifetime is passed here, so the caller keeps the result and ends the effect through `Return`.
EffectHandler* StageEffect::PlayLooping(const std::shared_ptr<const engine::Template>& prefab,
                                        const engine::Vector3& position, engine::Transform* parent,
                                        bool loop) {
    EffectHandler* effect = Take(prefab, position, parent);
    if (effect) {
        effect->PlayLoopingEffect(loop);
    }
    return effect;
}

// Without a pool the object is destroyed instead, so callers should drop their pointer to `effect`
// afterwards.
void StageEffect::Return(EffectHandler& effect) {
    if (PoolManager* pool = PoolManager::Instance()) {
        pool->Push(effect.GetGameObject());
    } else {
        engine::GameObject::Destroy(effect.GetGameObject());
    }
}
