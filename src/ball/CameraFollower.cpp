#include "ball/CameraFollower.h"

#include "ball/Ball.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"

void CameraFollower::SetSettings(const CameraFollowerSettings& value) {
    settings = value;
    settingsGiven = true;
    currentOffset = settings.offset;
}

void CameraFollower::Awake() {
    if (!settingsGiven) {
        if (std::optional<CameraFollowerSettings> loaded = CameraFollowerSettings::Load()) {
            settings = *loaded;
        }
        currentOffset = settings.offset;
    }
}

void CameraFollower::OnDestroy() {
    // Without this the glide's completion would reach a destroyed component.
    glide.Kill();
    connections.Clear();
}

void CameraFollower::HandleBallCreated(Ball& ball) {
    SetFollowTransform(ball.GetTransform());
}

void CameraFollower::SetFollowTransform(engine::Transform& ballTransform) {
    followTransform = &ballTransform.Owner();
}

void CameraFollower::HandleNextStageReady() {
    SetState(CameraState::PrepareShot);
}

void CameraFollower::HandleLevelCreated(bool isBonusLevel) {
    currentOffset = isBonusLevel ? settings.bonusLevelOffset : settings.offset;
    SetState(CameraState::PrepareShot);
    // Completing puts the camera on the target at once and its completion sets `Follow`; a glide that
    // was already running ends at its old target.
    engine::Tweens::Complete(NEW_LEVEL_MOVE_ID);
}

void CameraFollower::SetState(CameraState value) {
    if (value == state) {
        return;
    }
    const CameraState previous = state;
    state = value;
    if (value == CameraState::PrepareShot) {
        StartGlide(previous);
        return;
    }
    OnCameraStateChanged.Raise(previous, value);
}

void CameraFollower::StartGlide(CameraState previous) {
    engine::Transform& camera = GetTransform();
    engine::GameObject* ball = followTransform.Get();
    if (!ball) {
        engine::Log::Error("CameraFollower on \"{}\" has no ball to follow; the camera stays where it is",
                           Name());
    }
    const engine::Vector3 target = ball ? ball->GetTransform().Position() + currentOffset : camera.Position();
    glide = engine::Tweens::Move(camera, target, settings.newLevelDuration)
                .SetEase(settings.newLevelCurve)
                .SetId(NEW_LEVEL_MOVE_ID)
                .OnComplete([this]() { SetState(CameraState::Follow); });
    OnCameraStateChanged.Raise(previous, CameraState::PrepareShot);
    if (!glide.IsActive() && state == CameraState::PrepareShot) {
        // No tween system to run the glide: arrive at once rather than never.
        camera.SetPosition(target);
        SetState(CameraState::Follow);
    }
}
