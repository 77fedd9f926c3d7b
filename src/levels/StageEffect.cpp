#include "levels/StageEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/render/ParticleSystem.h"
#include "shell/PoolManager.h"

engine::GameObject* StageEffect::Take(const std::shared_ptr<const engine::Template>& prefab,
                                      const engine::Vector3& position, engine::Transform* parent) {
    if (!prefab) {
        return nullptr;
    }
    PoolManager* pool = PoolManager::Instance();
    if (!pool) {
        engine::Log::Error("No object pool to take the effect \"{}\" from", prefab->Name());
        return nullptr;
    }
    engine::Component* any = pool->Pop<engine::Component>(*prefab, position, parent);
    return any ? &any->GetGameObject() : nullptr;
}

engine::GameObject* StageEffect::Play(const std::shared_ptr<const engine::Template>& prefab,
                                      const engine::Vector3& position, engine::Transform* parent,
                                      float lifetime) {
    engine::GameObject* effect = Take(prefab, position, parent);
    if (!effect) {
        return nullptr;
    }
    for (engine::ParticleSystem* system : effect->GetComponentsInChildren<engine::ParticleSystem>()) {
        system->Play(false);
    }
    if (!engine::Approximately(lifetime, 0.0f)) {
        PoolManager::Instance()->Push(*effect, lifetime);
    }
    return effect;
}

engine::GameObject* StageEffect::PlayLooping(const std::shared_ptr<const engine::Template>& prefab,
                                             const engine::Vector3& position, engine::Transform* parent,
                                             bool loop) {
    engine::GameObject* effect = Take(prefab, position, parent);
    if (!effect) {
        return nullptr;
    }
    for (engine::ParticleSystem* system : effect->GetComponentsInChildren<engine::ParticleSystem>()) {
        system->SetLooping(loop);
        system->Play(false);
    }
    return effect;
}

void StageEffect::Return(engine::GameObject& effect) {
    if (PoolManager* pool = PoolManager::Instance()) {
        pool->Push(effect);
    } else {
        engine::GameObject::Destroy(effect);
    }
}
