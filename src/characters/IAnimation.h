#pragma once

namespace engine {
class Animator;
}

/// An animation component of a character that the ragdoll switches off while the character lies limp
/// and on again when it stands. Implemented by components; found on an object by `GetComponents`.
class IAnimation {
public:
    virtual ~IAnimation() = default;

    /// Stops driving the character's parts (the animator writes no pose).
    virtual void DisableAnimation() = 0;
    /// Drives the character's parts again.
    virtual void EnableAnimation() = 0;
    /// Starts the component's animation on its current animator.
    virtual void Play() = 0;
    /// The animator to steer from now on (not owned; may be nullptr).
    virtual void SetAnimator(engine::Animator* animator) = 0;
};
