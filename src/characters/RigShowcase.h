#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"

#include <vector>

/// Puts humanoid rigs on show for the sandbox: each cycles through every clip of `HumanoidClips`
/// by itself.
class RigShowcase {
public:
    /// Builds `count` rigs in a row along x, `spacing` metres apart and centred on `centre`, facing
    /// +z, each in its own look and a few seconds further into the cycle than the one before.
    /// Returns their roots (owned by the scene).
    static std::vector<engine::GameObject*>
    Build(int count = 1, const engine::Vector3& centre = engine::Vector3(0.0f), float spacing = 1.3f);
};
