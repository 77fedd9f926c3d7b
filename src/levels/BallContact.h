#pragma once

namespace engine {
class Collider;
}

/// Tells whether a collider belongs to the level's ball: the ball object is tagged "ball" and flies
/// as a rigid body, so a tagged collider without a body (a static decoration) is not the ball.
class BallContact {
public:
    /// True when `other` is part of the ball's rigid body on an object tagged "ball".
    static bool IsBall(const engine::Collider& other);
};
