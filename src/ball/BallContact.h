#pragma once

namespace engine {
class Collider;
}

class Ball;
class BallPhysics;

/// Tells whether a collider belongs to the level's ball, by the ball's components on the collider's
/// object or on the object of the body it is part of.
class BallContact {
public:
    /// True when `other` belongs to an object that carries `BallPhysics`.
    static bool HasBallPhysics(const engine::Collider& other);
    /// True when `other` belongs to an object that carries `Ball`.
    static bool HasBall(const engine::Collider& other);
    /// The `BallPhysics` of the ball `other` belongs to, or nullptr.
    static BallPhysics* BallPhysicsOf(const engine::Collider& other);
};
