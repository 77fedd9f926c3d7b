#pragma once

#include <string>

/// The object tags the game compares against.
class TagManager {
public:
    /// Goal frame colliders.
    static inline const std::string BARBELLS = "Barbells";
    /// The ball object.
    static inline const std::string BALL = "ball";
    /// People on the pitch.
    static inline const std::string CHARACTER = "character";
};
