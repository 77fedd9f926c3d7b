#pragma once

#include "characters/PlayerAnimationEvent.h"
#include "characters/PlayerAnimationSettings.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

/// Moves and animates the kicker: stands him behind the ball on each stage, runs him up to it along a
/// shaped path when a shot is made, calls the kick at the moment his foot meets the ball and, on bonus
/// levels, runs him back to his place after each kick. Sits on the kicker object; his skin model below
/// it carries the animator and the `PlayerAnimationEvent` relay.
class PlayerAnimation : public engine::Component {
public:
    /// Triggers of the kicker's state machine.
    static constexpr const char* IDLE_HIT_TRIGGER = "IdleHit";
    static constexpr const char* HIT_TRIGGER = "Hit";
    static constexpr const char* RUN_BACK_TRIGGER = "RunBack";

    /// Replaces the tuned values (the shipped tuning file is read on wake when none were given).
    void SetSettings(const PlayerAnimationSettings& value);
    const PlayerAnimationSettings& Settings() const { return settings; }

    /// The skin model's animator, already running the kicker's controller (nullptr: none).
    void SetAnimator(engine::Animator* value);
    /// Listens to the relay's hit and kick-end events instead of any earlier relay's (nullptr: none).
    void SetPLayerAnimationEvents(PlayerAnimationEvent* value);
    /// Wires a freshly built skin model: the animator on it (added when it has none) gets the
    /// built-in kicker controller unless it already runs one, a relay is added when it has none, and
    /// both are handed to the two calls above.
    void SetHumanModel(engine::GameObject& model);

    /// Stands the kicker behind the ball now at `ballPosition`, ready to kick.
    void ChangeBallPosition(const engine::Vector3& ballPosition);
    /// Starts the run-up to the ball; `hitAction` (which kicks the ball) runs once, when the kick clip
    /// reports that the foot met the ball.
    void StartMoveAnimation(std::function<void()> hitAction);
    /// From now on the kicker runs back to his place after each kick and then calls `callback`.
    void SetRunAfterHit(std::function<void()> callback);
    /// Notes that a valid aim is being dragged (cleared when the ball is put on a stage).
    void AimingUpdate() { isAimingStarted = true; }

    /// True while the run-up is in progress.
    bool IsNeedMoveOnCurve() const { return isNeedMoveOnCurve; }
    /// True while a valid aim was dragged since the ball was last put on a stage.
    bool IsAimingStarted() const { return isAimingStarted; }
    /// True on bonus levels, after `SetRunAfterHit`.
    bool IsRunAfterShot() const { return isRunAfterShot; }
    /// Where the current or last run-up began.
    const engine::Vector3& BeginPosition() const { return beginPosition; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandleBallHit();
    void HandleHitRunEnded();
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);

    PlayerAnimationSettings settings;
    bool settingsGiven = false;

    engine::Vector3 ballPos{0.0f};
    float currentTime = 0.0f;
    engine::Vector3 distance{0.0f};
    engine::Vector3 beginPosition{0.0f};
    bool isNeedMoveOnCurve = false;
    std::function<void()> hitCallback;
    engine::Ref<engine::Animator> animator;
    std::function<void()> humanRunEndedCallback;
    bool isRunAfterShot = false;
    bool isAimingStarted = false;

    engine::Connection ballHitConnection;
    engine::Connection runEndedConnection;
};
