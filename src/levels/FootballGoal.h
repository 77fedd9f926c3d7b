#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"

#include <memory>
#include <vector>

namespace engine {
class FieldReader;
class Template;
class Transform;
}

/// A goal of a stage. The ball entering its trigger scores it once (until `ResetGoal`): goal effects
/// play and `OnGoal` is raised. The ball striking one of its frame colliders (objects tagged
/// "Barbells") only plays the frame effect. The goal's object carries a kinematic rigid body so that
/// the frame and trigger colliders on its children report here.
class FootballGoal : public engine::Component {
public:
    ~FootballGoal() override;

    /// Raised with the ball's world position when the goal is scored.
    engine::Event<engine::Vector3> OnGoal;
    /// Raised after `OnGoal` on every scored goal; the goal captions listen.
    static inline engine::StaticEvent<FootballGoal> OnAnnouncerGoal;

    /// The key anchor, or nullptr when this goal has none.
    engine::Transform* KeyTransform() const;
    /// True once scored, until `ResetGoal`.
    bool IsGoal() const { return isGoal; }
    /// Lets the goal score again.
    void ResetGoal() { isGoal = false; }

    /// The ball entering the goal's trigger scores it, once until `ResetGoal`.
    void OnTriggerEnter(engine::Collider& other) override;
    /// The ball striking a frame collider ("Barbells") plays the frame effect.
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Reads the template fields: "keyTransform", "barbellsEffectPrefab", "goalEffectPrefab",
    /// "goalBigEffectPrefab", "goalBigTransforms", "goalBigEffectDelay" (seconds, not negative).
    static void ReadFields(FootballGoal& goal, engine::FieldReader& reader);

    /// The key anchor; may be unset.
    engine::Ref<engine::GameObject> keyTransform;
    /// Effect played where the ball strikes the frame, for 2 s.
    std::shared_ptr<const engine::Template> barbellsEffectPrefab;
    /// Effect played at the ball when it scores, for 2 s.
    std::shared_ptr<const engine::Template> goalEffectPrefab;
    /// Effect played at each of `goalBigTransforms`, `goalBigEffectDelay` seconds after a goal, for 3 s.
    std::shared_ptr<const engine::Template> goalBigEffectPrefab;
    /// Points where the big goal effects appear.
    std::vector<engine::Ref<engine::GameObject>> goalBigTransforms;
    /// Seconds of game time between a goal and its big effects.
    float goalBigEffectDelay = 0.0f;

protected:
    void OnDestroy() override;

private:
    void PlayBigEffects();

    bool isGoal = false;
};
