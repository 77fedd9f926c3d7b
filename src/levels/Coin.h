#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"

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
    static inline engine::StaticEvent<Coin, Coin&> OnCoinCollected;

    /// Coins the pick-up is worth.
    int AddedCoinsCount() const { return addedCoinsCount; }
    /// True once picked up.
    bool IsCoinsCollected() const { return isCoinsCollected; }

    /// The ball entering the coin's trigger picks it up, once.
    void OnTriggerEnter(engine::Collider& other) override;

    /// Reads the template fields: "addedCoinsCount" (not negative), "idleEffect" (an object of the same
    /// template), "collisionEffectPrefab".
    static void ReadFields(Coin& coin, engine::FieldReader& reader);

    /// Coins given at the pick-up.
    int addedCoinsCount = 1;
    /// Effect object shown on the coin while it waits; destroyed with the coin.
    engine::Ref<engine::GameObject> idleEffect;
    /// Effect played where the coin was taken, for 1 s.
    std::shared_ptr<const engine::Template> collisionEffectPrefab;

protected:
    void OnDestroy() override;

private:
    bool isCoinsCollected = false;
};
