/*
 * Scores when the ball enters the trigger and answers hits on the frame with a separate effect. A
 * scored goal closes itself first, plays the effect at the ball, queues the big effects as a
 * tween, and only then tells its listeners, which may destroy it. The tween carries the goal as
 * its id, and that is how destruction cancels effects still waiting.
 */
#include "levels/FootballGoal.h"

#include "ball/BallContact.h"
#include "common/TagManager.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "levels/StageEffect.h"

namespace {

constexpr float GOAL_EFFECT_LIFETIME = 2.0f;
constexpr float GOAL_BIG_EFFECT_LIFETIME = 3.0f;
constexpr float BARBELLS_EFFECT_LIFETIME = 2.0f;

}

FootballGoal::~FootballGoal() = default;

engine::Transform* FootballGoal::KeyTransform() const {
    engine::GameObject* anchor = keyTransform.Get();
    return anchor ? &anchor->GetTransform() : nullptr;
}

void FootballGoal::OnTriggerEnter(engine::Collider& other) {
    if (isGoal || !BallContact::HasBallPhysics(other)) {
        return;
    }
    // Set before `OnGoal`, so that a handler calling `ResetGoal` leaves the goal open; set
    // afterwards, it would close the goal again.
    isGoal = true;
    const engine::Vector3 ballPosition = other.GetTransform().Position();
    StageEffect::Play(goalEffectPrefab, ballPosition, &GetTransform(), GOAL_EFFECT_LIFETIME);
    engine::Tweens::Sequence()
        .AppendInterval(goalBigEffectDelay)
        .AppendCallback([this] { PlayBigEffects(); })
        .SetId(*this);
    engine::Ref<FootballGoal> self(this);
    OnGoal.Raise(ballPosition);
    if (self) {
        OnAnnouncerGoal.Raise();
    }
}

void FootballGoal::PlayBigEffects() {
    // Runs after the delay, so a point may be gone by now; it is skipped and the others still
    // play.
    for (const engine::Ref<engine::GameObject>& point : goalBigTransforms) {
        if (engine::GameObject* at = point.Get()) {
            StageEffect::Play(goalBigEffectPrefab, at->GetTransform().Position(), &at->GetTransform(),
                              GOAL_BIG_EFFECT_LIFETIME);
        }
    }
}

void FootballGoal::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.contactCount < 1 || !collision.collider) {
        return;
    }
    // The first contact alone decides: if it lies on an untagged collider, nothing plays even when
    // a later contact touches the frame.
    const engine::ContactPoint& first = collision.GetContact(0);
    if (!first.thisCollider || !first.thisCollider->GetGameObject().CompareTag(TagManager::BARBELLS) ||
        !BallContact::HasBallPhysics(*collision.collider)) {
        return;
    }
    const engine::Vector3 at = collision.collider->ClosestPoint(first.point);
    StageEffect::Play(barbellsEffectPrefab, at, &GetTransform(), BARBELLS_EFFECT_LIFETIME);
}

void FootballGoal::OnDestroy() {
    // The queued callback uses `this`, so it must not outlive the goal.
    engine::Tweens::Kill(*this);
}

void FootballGoal::ReadFields(FootballGoal& goal, engine::FieldReader& reader) {
    reader.Read("keyTransform", goal.keyTransform);
    reader.Read("barbellsEffectPrefab", goal.barbellsEffectPrefab);
    reader.Read("goalEffectPrefab", goal.goalEffectPrefab);
    reader.Read("goalBigEffectPrefab", goal.goalBigEffectPrefab);
    reader.Read("goalBigTransforms", goal.goalBigTransforms);
    float delay = goal.goalBigEffectDelay;
    if (reader.Read("goalBigEffectDelay", delay)) {
        if (delay < 0.0f) {
            engine::Log::Error("FootballGoal: goalBigEffectDelay must not be negative, got {}; 0 is used",
                               delay);
            delay = 0.0f;
        }
        goal.goalBigEffectDelay = delay;
    }
}
