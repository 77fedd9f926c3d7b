#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class FieldReader;
class Template;
}

/// A coin on the pitch, picked up once when the ball enters its trigger: it reports itself to its
/// stage and plays its pick-up effect. Destroying the coin destroys its idle effect too.
class Coin : public engine::Component {
public:
    /// Raised with this coin at its pick-up; the stage counts it and removes it.
    engine::Event<Coin&> OnCoinsCollected;
    /// Raised with the coin after its own event at every pick-up; haptics listen.
    static inline engine::Event<Coin&> OnCoinCollected;

    /// Coins the pick-up is worth.
    int AddedCoinsCount() const { return addedCoinsCount; }
    /// True once picked up.
    bool IsCoinsCollected() const { return isCoinsCollected; }

    void OnTriggerEnter(engine::Collider& other) override;

    /// Reads the template fields: "addedCoinsCount" (not negative), "idleEffect" (an object of the same
    /// template), "collisionEffectPrefab".
    static void ReadFields(Coin& coin, engine::FieldReader& reader);

    /// Configuration, set by the template (or by code before the object wakes).
    int addedCoinsCount = 1;
    engine::Ref<engine::GameObject> idleEffect;
    std::shared_ptr<const engine::Template> collisionEffectPrefab;

protected:
    void OnDestroy() override;

private:
    bool isCoinsCollected = false;
};
