#pragma once

#include "engine/core/MathUtil.h"

#include <memory>

namespace engine {
class Template;
class Transform;
}

class EffectHandler;

/// Plays the effects of goals and pickups: a copy of an effect template (carrying an `EffectHandler`)
/// taken from the object pool, played, and handed back to the pool after its lifetime.
class StageEffect {
public:
    /// Takes a copy of `prefab` from the pool at the world `position` under `parent` and plays it for
    /// `lifetime` seconds (kept when `lifetime` is about 0). Returns the copy, or nullptr without a
    /// template; with an error line when there is no pool or the copy has no `EffectHandler`.
    static EffectHandler* Play(const std::shared_ptr<const engine::Template>& prefab,
                               const engine::Vector3& position, engine::Transform* parent, float lifetime);
    /// Takes a copy like `Play` and plays it with looping set to `loop`; it stays until returned.
    static EffectHandler* PlayLooping(const std::shared_ptr<const engine::Template>& prefab,
                                      const engine::Vector3& position, engine::Transform* parent, bool loop);
    /// Returns `effect`'s object to the pool at once (destroyed when there is no pool).
    static void Return(EffectHandler& effect);

private:
    static EffectHandler* Take(const std::shared_ptr<const engine::Template>& prefab,
                               const engine::Vector3& position, engine::Transform* parent);
};
