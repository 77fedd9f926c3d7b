#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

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
    static inline engine::Event<> OnAnnouncerGoal;

    /// The key anchor, or nullptr when this goal has none.
    engine::Transform* KeyTransform() const;
    /// True once scored, until `ResetGoal`.
    bool IsGoal() const { return isGoal; }
    /// Lets the goal score again.
    void ResetGoal() { isGoal = false; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Reads the template fields: "keyTransform", "barbellsEffectPrefab", "goalEffectPrefab",
    /// "goalBigEffectPrefab", "goalBigTransforms", "goalBigEffectDelay" (seconds, not negative).
    static void ReadFields(FootballGoal& goal, engine::FieldReader& reader);

    /// Configuration, set by the template (or by code before the object wakes).
    engine::Ref<engine::GameObject> keyTransform;
    std::shared_ptr<const engine::Template> barbellsEffectPrefab;
    std::shared_ptr<const engine::Template> goalEffectPrefab;
    std::shared_ptr<const engine::Template> goalBigEffectPrefab;
    std::vector<engine::Ref<engine::GameObject>> goalBigTransforms;
    float goalBigEffectDelay = 0.0f;

protected:
    void OnDestroy() override;

private:
    void PlayBigEffects();

    bool isGoal = false;
};
