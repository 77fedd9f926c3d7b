#pragma once

#include "engine/core/MathUtil.h"

#include <memory>

namespace engine {
class GameObject;
class Template;
class Transform;
}

/// Plays the effects of goals and pickups: a copy of an effect template taken from the object pool,
/// its particle systems started, and handed back to the pool after its lifetime.
class StageEffect {
public:
    /// Takes a copy of `prefab` from the pool at the world `position` under `parent`, plays every
    /// particle system on it and returns it to the pool after `lifetime` seconds (kept when `lifetime`
    /// is about 0). Returns the copy, or nullptr (with an error line) without a template or a pool.
    static engine::GameObject* Play(const std::shared_ptr<const engine::Template>& prefab,
                                    const engine::Vector3& position, engine::Transform* parent,
                                    float lifetime);
    /// Takes a copy like `Play` and plays its particle systems with their looping flag set to `loop`;
    /// the copy stays until someone returns it to the pool.
    static engine::GameObject* PlayLooping(const std::shared_ptr<const engine::Template>& prefab,
                                           const engine::Vector3& position, engine::Transform* parent,
                                           bool loop);
    /// Returns `effect` to the pool at once (destroyed when the pool is gone).
    static void Return(engine::GameObject& effect);

private:
    static engine::GameObject* Take(const std::shared_ptr<const engine::Template>& prefab,
                                    const engine::Vector3& position, engine::Transform* parent);
};
