#pragma once

#include "characters/RagdollSettings.h"

#include <array>
#include <vector>

namespace engine {
class GameObject;
}

class Bone;

/// Makes ragdoll bones of the body parts of a humanoid rig (`HumanoidRig`).
class RagdollRig {
public:
    /// Adds to each of the eleven parts below `root`, as `bodies` describes it: its collider, a
    /// kinematic rigid body without gravity, a character joint to the nearest part above it that is
    /// a bone, and a `Bone` labelled with its type; the part is tagged "character". Returns the bones
    /// in `BoneType` order; a part missing from the rig is logged and left out.
    static std::vector<Bone*> AddBones(engine::GameObject& root,
                                       const std::array<BoneBody, BONE_TYPE_COUNT>& bodies);
};
