#pragma once

#include "ball/CameraFollowerSettings.h"
#include "common/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "engine/core/Tween.h"

#include <optional>
#include <string>

class Ball;

namespace engine {
class GameObject;
class Transform;
}

/// Sits on the game camera and, whenever the ball is put on a new stage, glides the camera to a fixed
/// offset from the ball; at a new level the glide is completed at once, so the camera cuts there. It
/// moves only the camera's position and never follows the ball in flight. The level's events reach it
/// through the `Handle...` methods, which the level session and level manager subscribe.
class CameraFollower : public engine::Component {
public:
    /// Identifier of the glide tween.
    static inline const std::string NEW_LEVEL_MOVE_ID = "new_level_move_id";

    /// Raised on every actual change of state: the previous state, then the new one.
    static inline engine::StaticEvent<CameraFollower, CameraState, CameraState> OnCameraStateChanged;

    /// Uses `value` instead of the tuning file; call before the object wakes to skip the file.
    void SetSettings(const CameraFollowerSettings& value);
    /// The settings in force (the built-in defaults when the file could not be loaded).
    const CameraFollowerSettings& Settings() const { return settings; }

    /// The current state (`None` at creation).
    CameraState State() const { return state; }
    /// The ball's object the camera goes to, or nullptr when none was set or it is gone.
    engine::GameObject* FollowTransformOwner() const { return followTransform.Get(); }
    /// The offset from the ball in force: the regular one until a bonus level is created.
    const engine::Vector3& CurrentOffset() const { return currentOffset; }

    /// A level created its ball: the camera goes to that ball from now on.
    void HandleBallCreated(Ball& ball);
    /// The same for a bare ball transform.
    void SetFollowTransform(engine::Transform& ballTransform);
    /// The ball was put on the next stage: glides there (unless a glide is already running).
    void HandleNextStageReady();
    /// A level was created: takes the offset of a bonus or regular level and cuts to the ball.
    void HandleLevelCreated(bool isBonusLevel);
    /// Subscribes the handlers above to the level's events: `onBallCreated(Ball&)`,
    /// `onNextStageReady()` and `onLevelCreated(stages, levelNumber, isBonusLevel)`. The subscriptions
    /// end when this follower is destroyed.
    template <typename BallCreated, typename NextStageReady, typename LevelCreated>
    void ConnectLevelEvents(BallCreated& onBallCreated, NextStageReady& onNextStageReady,
                            LevelCreated& onLevelCreated) {
        connections += onBallCreated.Subscribe([this](Ball& ball) { HandleBallCreated(ball); });
        connections += onNextStageReady.Subscribe([this] { HandleNextStageReady(); });
        connections += onLevelCreated.Subscribe(
            [this](const auto&, int, bool isBonusLevel) { HandleLevelCreated(isBonusLevel); });
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetState(CameraState value);
    void StartGlide(CameraState previous);

    CameraFollowerSettings settings;
    bool settingsGiven = false;
    CameraState state = CameraState::None;
    // The ball's transform, held by its object so a destroyed ball is noticed.
    engine::Ref<engine::GameObject> followTransform;
    engine::Vector3 currentOffset{0.0f};
    engine::Tween glide;
    engine::Connections connections;
};
