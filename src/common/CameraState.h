#pragma once

/// What the camera follower is doing; stored and compared as its integer value.
enum class CameraState {
    /// Initial.
    None = 0,
    /// Gliding to the ball's new stage.
    PrepareShot = 1,
    /// Kept for the value table; never entered.
    ShotFollow = 2,
    /// Arrived and resting.
    Follow = 3,
};
