#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"

#include <vector>

namespace engine {

/// Puts humanoid rigs on show for the sandbox: each cycles through every clip of `HumanoidClips`
/// by itself.
class RigShowcase {
public:
    /// Builds `count` rigs in a row along x, `spacing` metres apart and centred on `centre`, facing
    /// +z, each in its own look and a few seconds further into the cycle than the one before.
    /// Returns their roots (owned by the scene).
    static std::vector<GameObject*> Build(int count = 1, const Vector3& centre = Vector3(0.0f),
                                          float spacing = 1.3f);
};

}
