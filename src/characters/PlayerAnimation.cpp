/*
 * Carries the kicker through a shot: standing behind the ball, running up, kicking and, when
 * asked, running back. The run-up has two clocks: `Update` moves the transform by elapsed time,
 * while the kick waits for the clip event that the relay passes to `HandleBallHit`, so neither
 * waits for the other. `ChangeBallPosition` has to come before `StartMoveAnimation`, which aims at
 * the ball position stored there. The start point saved by the run-up is also where the run back
 * ends.
 */
#include "characters/PlayerAnimation.h"

#include "characters/HumanoidControllers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"

#include <algorithm>
#include <optional>
#include <utility>

void PlayerAnimation::SetSettings(const PlayerAnimationSettings& value) {
    settings = value;
    settingsGiven = true;
}

void PlayerAnimation::Awake() {
    if (!settingsGiven) {
        // When loading fails, the defaults in the settings struct stay in force.
        if (std::optional<PlayerAnimationSettings> loaded = PlayerAnimationSettings::Load()) {
            settings = *loaded;
        }
    }
}

void PlayerAnimation::SetAnimator(engine::Animator* value) {
    animator = value;
}

void PlayerAnimation::SetPLayerAnimationEvents(PlayerAnimationEvent* value) {
    // The earlier relay is dropped first, so its events cannot reach the handlers beside those of
    // the new one.
    ballHitConnection.Disconnect();
    runEndedConnection.Disconnect();
    if (value == nullptr) {
        return;
    }
    ballHitConnection = value->OnBallHit.Subscribe([this] { HandleBallHit(); });
    runEndedConnection = value->OnHitRunEnded.Subscribe([this] { HandleHitRunEnded(); });
}

void PlayerAnimation::SetHumanModel(engine::GameObject& model) {
    engine::Animator* modelAnimator = model.GetComponent<engine::Animator>();
    if (modelAnimator == nullptr) {
        modelAnimator = &model.AddComponent<engine::Animator>();
    }
    // The kicker's holder installs its own controller first; only a bare model gets the built-in one.
    if (!modelAnimator->Controller()) {
        modelAnimator->SetController(HumanoidControllers::Kicker());
    }
    PlayerAnimationEvent* relay = model.GetComponent<PlayerAnimationEvent>();
    if (relay == nullptr) {
        relay = &model.AddComponent<PlayerAnimationEvent>();
    }
    SetAnimator(modelAnimator);
    SetPLayerAnimationEvents(relay);
}

void PlayerAnimation::ChangeBallPosition(const engine::Vector3& ballPosition) {
    GetTransform().SetPosition(
        {ballPosition.x + settings.xOffset, settings.yPosition, ballPosition.z + settings.zOffset});
    ballPos = ballPosition;
    SetTrigger(IDLE_HIT_TRIGGER);
    isAimingStarted = false;
}

void PlayerAnimation::StartMoveAnimation(std::function<void()> hitAction) {
    // With the default offsets and a ball at (0, 0, 10) he stands at (-0.6, 0, 8.4) and ends at
    // (-0.25, 0, 9.65), so `distance` is (0.35, 0, 1.25).
    const engine::Vector3 end{ballPos.x + settings.endXOffset, settings.yPosition,
                              ballPos.z + settings.endZOffset};
    beginPosition = GetTransform().Position();
    distance = end - beginPosition;
    isNeedMoveOnCurve = true;
    SetTrigger(HIT_TRIGGER);
    ResetTrigger(IDLE_HIT_TRIGGER);
    currentTime = 0.0f;
    hitCallback = std::move(hitAction);
}

void PlayerAnimation::SetRunAfterHit(std::function<void()> callback) {
    isRunAfterShot = true;
    humanRunEndedCallback = std::move(callback);
}

void PlayerAnimation::Update() {
    if (!isNeedMoveOnCurve) {
        return;
    }
    currentTime += engine::Time::DeltaTime();
    // Overrun is cut to the full time, so the last frame lands at progress 1 however long it was.
    if (currentTime > settings.moveTime) {
        currentTime = settings.moveTime;
        isNeedMoveOnCurve = false;
    }
    const float a = std::clamp(currentTime / settings.moveTime, 0.0f, 1.0f);
    const float c = settings.playerMoveAnimationCurve.Evaluate(a);
    engine::Vector3 position = beginPosition + distance * a;
    // At a = 0.5, a curve value of 0.7 and a scale of 2 push z 0.4 past the straight line; a curve
    // ending at 1 adds nothing there.
    position.z += settings.curveScale * (c - a);
    GetTransform().SetPosition(position);
}

void PlayerAnimation::HandleBallHit() {
    if (!hitCallback) {
        return;
    }
    // Taken out before the call: a clip that reports the hit again must not kick the ball twice, and
    // the kick may start the next run-up from inside the call.
    std::function<void()> hit = std::move(hitCallback);
    hitCallback = nullptr;
    hit();
}

void PlayerAnimation::HandleHitRunEnded() {
    if (!isRunAfterShot) {
        return;
    }
    SetTrigger(RUN_BACK_TRIGGER);
    // An earlier run back would pull the same transform, so it is stopped first.
    engine::Tweens::Kill(*this);
    engine::Tweens::Move(GetTransform(), beginPosition, settings.moveOnStartPlaceAnimationInfo.duration)
        .SetEase(settings.moveOnStartPlaceAnimationInfo.curve)
        .SetId(*this)
        .OnComplete([this] {
            SetTrigger(IDLE_HIT_TRIGGER);
            if (humanRunEndedCallback) {
                humanRunEndedCallback();
            }
        });
}

void PlayerAnimation::OnDestroy() {
    // The tween's completion captures `this`, so it must not outlive the component.
    engine::Tweens::Kill(*this);
    ballHitConnection.Disconnect();
    runEndedConnection.Disconnect();
}

void PlayerAnimation::SetTrigger(const std::string& trigger) {
    // The reference goes empty with a destroyed skin model; a trigger sent then is dropped.
    if (engine::Animator* a = animator.Get()) {
        a->SetTrigger(trigger);
    }
}

void PlayerAnimation::ResetTrigger(const std::string& trigger) {
    if (engine::Animator* a = animator.Get()) {
        a->ResetTrigger(trigger);
    }
}
