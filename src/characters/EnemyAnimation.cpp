/*
 * Derives a defender's walk, idle and dance from how far his object moved in each physics step.
 * The movement is turned into his own frame, written to the animator when it changes, and followed
 * by a dance check that switches between walking and idling. A relay on the animated body reports
 * the end of a dance, which starts the next round. The animator has to be set before Play, and
 * both are repeated when the human is rebuilt.
 */
#include "characters/EnemyAnimation.h"

#include "characters/AnimatorCalls.h"
#include "characters/EnemyAnimationEvent.h"
#include "characters/FieldChecks.h"
#include "characters/HumanoidControllers.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomStream.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

namespace {

// A standing defender's dances draw from a sequence of their own: they go on while screens are up,
// so how long one stays moves no other draw of a seeded run.
engine::RandomStream danceRandom("defender dance");

bool IsZero(float v) {
    return engine::Approximately(v, 0.0f);
}

// Scales (a, b) so that its larger component is ±1 and the other keeps its ratio; both are 0 when the
// larger one is zero.
engine::Vector2 SquareNormalise(float a, float b) {
    if (std::fabs(a) > std::fabs(b)) {
        return IsZero(a) ? engine::Vector2(0.0f)
                         : engine::Vector2(engine::Sign(a), engine::Sign(b) * std::fabs(b / a));
    }
    // Equal components also come here. For (3, -4) the result is (0.75, -1), and for (2, 2) it is
    // (1, 1). The zero test comes first to keep the division away from a zero divisor.
    return IsZero(b) ? engine::Vector2(0.0f)
                     : engine::Vector2(engine::Sign(a) * std::fabs(a / b), engine::Sign(b));
}

}

void EnemyAnimation::Awake() {
    if (engine::PhysicsWorld* world = engine::Engine::System<engine::PhysicsWorld>()) {
        stepConnection = world->OnAfterStep.Subscribe([this] { AfterStep(); });
    }
}

void EnemyAnimation::OnDestroy() {
    stepConnection.Disconnect();
    relayConnection.Disconnect();
    engine::Tweens::Kill(*this);
}

void EnemyAnimation::SetAnimator(engine::Animator* value) {
    animator = value;
}

void EnemyAnimation::SetEnemyAnimationEvent(EnemyAnimationEvent* relay) {
    // The old relay is dropped first, so a rebuilt human's relay replaces it and one dance's end
    // does not restart the sequence twice.
    relayConnection.Disconnect();
    if (relay) {
        relayConnection = relay->OnIdleDanceEnded.Subscribe([this] { OnDanceEnded(); });
    }
}

void EnemyAnimation::Play() {
    mainRigidbody = GetGameObject().GetComponent<engine::Rigidbody>();
    // Measuring restarts here, so the first step does not count the distance from an older
    // position as movement.
    lastPosition = GetTransform().Position();
    engine::Animator* a = animator.Get();
    // A controller named in the template wins over one the animator already has; the animator's
    // own is kept only when no name is set.
    if (a && controller.IsSet()) {
        a->SetController(controller.Build());
    } else if (a && !a->Controller()) {
        // A skin's animator comes without a state machine; a defender then walks and dances on the
        // defenders' own rather than standing frozen.
        a->SetController(HumanoidControllers::Defender());
    }
    // The check toggles. When Play runs again for a new skin while he is idling, this call sends
    // Move and clears isDance, and the next step without movement starts the idle sequence on the
    // new animator.
    DanceCheck();
}

void EnemyAnimation::DisableAnimation() {
    AnimatorCalls::Switch(animator.Get(), false);
}

void EnemyAnimation::EnableAnimation() {
    AnimatorCalls::Switch(animator.Get(), true);
}

void EnemyAnimation::ChangeRuntimeController(std::shared_ptr<engine::AnimatorController> value) {
    if (engine::Animator* a = animator.Get()) {
        a->SetController(std::move(value));
    }
}

void EnemyAnimation::OnDanceEnded() {
    engine::Animator* a = animator.Get();
    if (!a) {
        return;
    }
    // The sequence gets a way to ask for the animator as well as the current one, since a skin
    // change may replace it before the delay ends.
    AnimatorCalls::IdleThenDance(*this, *a, timeForDanceAnimation, danceRandom,
                                 [this] { return animator.Get(); });
}

void EnemyAnimation::DanceCheck() {
    engine::Animator* a = animator.Get();
    if (!a) {
        return;
    }
    // Starts idling only when both written values are zero. While he is idling, any call means a
    // return to the walk, so callers must not call this on every step.
    if (IsZero(lastForwardAnimationValue) && IsZero(lastRightAnimationValue) && !isDance) {
        OnDanceEnded();
        isDance = true;
    } else if (isDance) {
        // Pending Dance and Idle triggers are cleared first, so that neither can take the animator
        // out of the walk after Move.
        a->ResetTrigger(AnimatorCalls::DANCE);
        a->ResetTrigger(AnimatorCalls::IDLE);
        a->SetTrigger(MOVE);
        isDance = false;
    }
}

void EnemyAnimation::AfterStep() {
    engine::Animator* a = animator.Get();
    if (!a || !IsActiveAndEnabled()) {
        return;
    }
    const engine::Vector3 position = GetTransform().Position();
    // The second component holds the movement along z, so m.y below is not height.
    const engine::Vector2 m(position.x - lastPosition.x, position.z - lastPosition.z);
    xDirectionValue = -m.x;
    zDirectionValue = -m.y;
    lastPosition = position;

    // The length is 0 when standing and otherwise between 1 (along an axis) and about 1.41 (on a
    // diagonal), so even a short step stays well clear of the zero test after the rotation.
    const float b = glm::length(SquareNormalise(m.x, m.y));
    const float alpha = std::atan2(m.y, m.x);
    const float psi = glm::radians(GetTransform().EulerAngles().y);
    // Adding the yaw to the movement's angle turns it into his own frame. Moving along +x at a yaw
    // of 90 degrees, alpha is 0 and the sum 90 degrees, which gives right 0 and forward 1.
    const engine::Vector2 rightForward =
        SquareNormalise(b * std::cos(alpha + psi), b * std::sin(alpha + psi));
    const float right = rightForward.x;
    const float forward = rightForward.y;

    if (!engine::Approximately(forward, lastForwardSpeed)) {
        a->SetFloat(FORWARD, forward);
        lastForwardAnimationValue = forward;
        DanceCheck();
    }
    if (!engine::Approximately(right, lastRightSpeed)) {
        a->SetFloat(RIGHT, right);
        lastRightAnimationValue = right;
        DanceCheck();
    }
    // Catches a defender who stands still although neither value changed in this step, for example
    // after Play has cleared isDance.
    if (!isDance && IsZero(forward) && IsZero(right)) {
        DanceCheck();
    }
    if (useSpeed) {
        // The length is the distance per step, not per second: a coefficient of 10 and a step of
        // 0.05 give a playback speed of 0.5.
        a->SetSpeed(speedCoefficient * glm::length(m));
    }
    lastForwardSpeed = forward;
    lastRightSpeed = right;
}

void EnemyAnimation::ReadFields(EnemyAnimation& animation, engine::FieldReader& reader) {
    reader.Read("useSpeed", animation.useSpeed);
    reader.Read("speedCoefficient", animation.speedCoefficient);
    ControllerAsset::Read(reader, "controller", animation.controller);
    FieldChecks::ReadNonNegative(reader, "timeForDanceAnimation", animation.timeForDanceAnimation);
}
