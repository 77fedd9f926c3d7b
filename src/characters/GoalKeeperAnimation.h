#pragma once

#include "characters/ControllerAsset.h"
#include "characters/IAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

namespace engine {
class FieldReader;
}

/// Animates a goalkeeper's sideways shuffle from his movement along x: after every physics step,
/// when the direction of that movement changes (−1, 0 or +1, positive towards −x), "Speed" is tweened
/// to it over 0.2 s. Sits on the `Enemy` holder; needs a `PhysicsWorld` in the engine.
class GoalKeeperAnimation : public engine::Component, public IAnimation {
public:
    /// The float parameter of the shuffle blend.
    static constexpr const char* SPEED = "Speed";
    /// Seconds of the tween to a new "Speed".
    static constexpr float SPEED_TWEEN_DURATION = 0.2f;

    /// The animator steered, or nullptr.
    engine::Animator* GetAnimator() const { return animator.Get(); }
    /// The last target of "Speed" and the value last written to it.
    float LastSpeed() const { return lastSpeed; }
    float LastAnimationValue() const { return lastAnimationValue; }

    /// Steers `value` from now on and installs `goalKeeperController` on it.
    void SetAnimator(engine::Animator* value) override;
    /// Starts measuring the movement from where the keeper stands now.
    void Play() override;
    /// Switches the animator off / on.
    void DisableAnimation() override;
    void EnableAnimation() override;

    /// Template fields: "useSpeed" (bool), "speedCoefficient" (float), "goalKeeperController" (a
    /// controller name; "Goalkeeper" by default).
    static void ReadFields(GoalKeeperAnimation& animation, engine::FieldReader& reader);

    /// Set the playback speed to |dx| × `speedCoefficient` while "Speed" is not 0 (1 at 0).
    bool useSpeed = false;
    float speedCoefficient = 1.0f;
    ControllerAsset goalKeeperController{"Goalkeeper"};

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void AfterStep();

    engine::Ref<engine::Animator> animator;
    engine::Vector3 lastPosition{0.0f};
    float lastSpeed = 0.0f;
    float lastAnimationValue = 0.0f;
    engine::Connection stepConnection;
};
