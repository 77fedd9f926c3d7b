#pragma once

#include "common/EffectHandler.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class FieldReader;
class Template;
}

/// A key on a stage: glows while it waits and is taken once when the ball enters its trigger, which
/// swaps the glow for a burst and reports the pick-up to the stage that placed it.
class GameKey : public engine::Component {
public:
    /// Raised once, when the ball takes the key.
    engine::Event<> OnGameKeyCollected;

    /// True once taken.
    bool IsKeyCollected() const { return isKeyCollected; }
    /// The effect now shown (the glow, then the burst), or nullptr.
    EffectHandler* CurrentEffect() const { return currentEffect.Get(); }

    /// The ball entering the key's trigger takes it, once.
    void OnTriggerEnter(engine::Collider& other) override;

    /// Reads the template fields: "collectEffect", "idleEffect" (effect templates),
    /// "collectEffectTransform", "idleEffectTransform" (objects of the same template).
    static void ReadFields(GameKey& key, engine::FieldReader& reader);

    /// Burst played at `collectEffectTransform` when the key is taken, for 3 s.
    std::shared_ptr<const engine::Template> collectEffect;
    /// Glow looped at `idleEffectTransform` while the key waits.
    std::shared_ptr<const engine::Template> idleEffect;
    /// Where the burst appears (the key itself when unset).
    engine::Ref<engine::GameObject> collectEffectTransform;
    /// Where the glow appears (the key itself when unset).
    engine::Ref<engine::GameObject> idleEffectTransform;

protected:
    void Start() override;

private:
    bool isKeyCollected = false;
    engine::Ref<EffectHandler> currentEffect;
};
