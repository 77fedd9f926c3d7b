#pragma once

#include "characters/ControllerAsset.h"
#include "characters/IAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class AnimatorController;
class FieldReader;
class Rigidbody;
}

class EnemyAnimationEvent;

/// Animates a defender from how his object actually moves. After every physics step it blends the
/// walk by "Forward" and "Right", the step's movement in his own frame square-normalised to −1..1;
/// when he stands still he idles and dances ("Idle", then "DanceChance" and "Dance" after
/// `timeForDanceAnimation` seconds, again whenever a dance ends), and "Move" takes him back to the
/// walk. Sits on the `Enemy` holder; needs a `PhysicsWorld` in the engine.
class EnemyAnimation : public engine::Component, public IAnimation {
public:
    /// Animator parameters and triggers it drives.
    static constexpr const char* FORWARD = "Forward";
    static constexpr const char* RIGHT = "Right";
    static constexpr const char* MOVE = "Move";

    /// The animator steered, or nullptr.
    engine::Animator* GetAnimator() const { return animator.Get(); }
    /// True while idling or dancing (not walking).
    bool IsDance() const { return isDance; }
    /// The values last given to "Forward" and "Right".
    float LastForwardAnimationValue() const { return lastForwardAnimationValue; }
    float LastRightAnimationValue() const { return lastRightAnimationValue; }
    /// The last step's movement in the ground plane, negated.
    float XDirectionValue() const { return xDirectionValue; }
    float ZDirectionValue() const { return zDirectionValue; }
    /// The defender's body remembered by `Play`, or nullptr.
    engine::Rigidbody* MainRigidbody() const { return mainRigidbody.Get(); }

    void SetAnimator(engine::Animator* value) override;
    /// Restarts the idle-and-dance sequence whenever `relay` reports a dance's end (nullptr: none).
    void SetEnemyAnimationEvent(EnemyAnimationEvent* relay);
    /// Remembers the defender's body and position, installs `controller` when set (the defenders' own
    /// when neither it nor the animator has one), then runs the dance check, so a standing defender
    /// starts idling at once.
    void Play() override;
    /// Switches the animator off / on.
    void DisableAnimation() override;
    void EnableAnimation() override;
    /// Replaces the animator's controller.
    void ChangeRuntimeController(std::shared_ptr<engine::AnimatorController> value);
    /// The idle-and-dance sequence: "Idle" and playback speed 1 now, a dance after
    /// `timeForDanceAnimation` seconds.
    void OnDanceEnded();

    /// Template fields: "useSpeed" (bool), "speedCoefficient" (float), "controller" (a controller
    /// name), "timeForDanceAnimation" (seconds, not negative).
    static void ReadFields(EnemyAnimation& animation, engine::FieldReader& reader);

    /// Set the playback speed to `speedCoefficient` × the distance moved in each step.
    bool useSpeed = false;
    float speedCoefficient = 1.0f;
    /// Installed by `Play` when set.
    ControllerAsset controller;
    float timeForDanceAnimation = 0.2f;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void AfterStep();
    void DanceCheck();

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Rigidbody> mainRigidbody;
    engine::Vector3 lastPosition{0.0f};
    float lastForwardSpeed = 0.0f;
    float lastRightSpeed = 0.0f;
    float lastForwardAnimationValue = 0.0f;
    float lastRightAnimationValue = 0.0f;
    bool isDance = false;
    float xDirectionValue = 0.0f;
    float zDirectionValue = 0.0f;
    engine::Connection stepConnection;
    engine::Connection relayConnection;
};
