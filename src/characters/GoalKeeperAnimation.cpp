/*
 * Turns a goalkeeper's sideways movement in each physics step into a direction of -1, 0 or 1 and
 * eases the animator's blend towards it. A tween starts only when the direction changes, and it
 * carries on from the value last written, so a turn in mid-tween does not jump.
 */
#include "characters/GoalKeeperAnimation.h"

#include "characters/AnimatorCalls.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

void GoalKeeperAnimation::Awake() {
    lastPosition = GetTransform().Position();
    if (engine::PhysicsWorld* world = engine::Engine::System<engine::PhysicsWorld>()) {
        stepConnection = world->OnAfterStep.Subscribe([this] { AfterStep(); });
    }
}

void GoalKeeperAnimation::OnDestroy() {
    stepConnection.Disconnect();
    // The tween's callbacks capture this object, so it must not outlive it.
    engine::Tweens::Kill(*this);
}

void GoalKeeperAnimation::SetAnimator(engine::Animator* value) {
    animator = value;
    if (value && goalKeeperController.IsSet()) {
        value->SetController(goalKeeperController.Build());
    }
}

void GoalKeeperAnimation::Play() {
    lastPosition = GetTransform().Position();
}

void GoalKeeperAnimation::DisableAnimation() {
    AnimatorCalls::Switch(animator.Get(), false);
}

void GoalKeeperAnimation::EnableAnimation() {
    AnimatorCalls::Switch(animator.Get(), true);
}

void GoalKeeperAnimation::AfterStep() {
    if (!animator || !IsActiveAndEnabled()) {
        return;
    }
    const engine::Vector3 position = GetTransform().Position();
    const float dx = lastPosition.x - position.x;
    // Previous minus current, so moving from x 2 to 1.9 gives dx 0.1 and target 1.
    const float target = engine::Approximately(dx, 0.0f) ? 0.0f : engine::Sign(dx);
    if (!engine::Approximately(target, lastSpeed)) {
        // A running tween would keep writing towards the old target, so it is ended before the new
        // one starts.
        engine::Tweens::Kill(*this);
        // Captured once per change of direction; later steps the same way do not alter the
        // playback speed.
        const float stepDistance = std::fabs(dx);
        engine::Tweens::To<float>(
            [this] { return lastAnimationValue; },
            [this, stepDistance](float value) {
                lastAnimationValue = value;
                // Fetched on each update because a skin change can replace the animator while the
                // tween runs.
                engine::Animator* a = animator.Get();
                if (!a) {
                    return;
                }
                a->SetFloat(SPEED, value);
                if (useSpeed) {
                    a->SetSpeed(engine::Approximately(value, 0.0f) ? 1.0f : stepDistance * speedCoefficient);
                }
            },
            target, SPEED_TWEEN_DURATION)
            .SetId(*this);
    }
    lastSpeed = target;
    lastPosition = position;
}

void GoalKeeperAnimation::ReadFields(GoalKeeperAnimation& animation, engine::FieldReader& reader) {
    reader.Read("useSpeed", animation.useSpeed);
    reader.Read("speedCoefficient", animation.speedCoefficient);
    ControllerAsset::Read(reader, "goalKeeperController", animation.goalKeeperController);
}
