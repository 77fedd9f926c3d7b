#pragma once

/// What moves the ball; stored and compared as its integer value.
enum class BallState {
    /// Waiting on the stage for a kick: the body is kinematic and nothing moves it.
    PrepareShot = 0,
    /// Flying along the shot curve: the body is kinematic and moved every physics step.
    BeziePhysicsUpdate = 1,
    /// Free flight under the simulation: the body is dynamic.
    EnginePhysics = 2,
};
