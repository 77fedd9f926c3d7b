#pragma once

#include "characters/RagdollSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

#include <optional>
#include <vector>

namespace engine {
class FieldReader;
}

class Bone;
class Equipment;
class IAnimation;

/// The ragdoll of a defender or goalkeeper, on the character's holder object beside its animation
/// components. Armed by `Play`, it listens to its bones; the first bone contact whose velocity is at
/// least `velocityForStart` long turns the animations off, makes every bone dynamic, knocks the
/// loose accessories off and pushes the bones from the contact point. That happens once per
/// ragdoll: `InRagdoll` stays true for good, even when the human is rebuilt. The values come from
/// `RagdollSettings` (content/tuning/ragdoll.json, read when the component is created unless
/// `SetSettings` gave them); without valid settings hits are ignored. Disabling or destroying the
/// component stops the listening until the next `Play`.
class Ragdoll : public engine::Component {
public:
    /// Replaces every tuned value; `StartRagdollOnStart()` follows the new one.
    void SetSettings(const RagdollSettings& value);
    /// The tuned values in use, or none when they could not be loaded.
    const std::optional<RagdollSettings>& Settings() const { return settings; }
    /// Go limp as soon as `Play` arms the character, and never react to hits: the character's own
    /// value once set (templates set it per character), else the tuned one.
    bool StartRagdollOnStart() const;
    void SetStartRagdollOnStart(bool value) { startRagdollOnStart = value; }

    /// The body parts, as last given to `FillBones` (entries compare empty once destroyed).
    const std::vector<engine::Ref<Bone>>& Bones() const { return bones; }
    /// True once a hit has made the character limp; never goes back.
    bool InRagdoll() const { return inRagdoll; }

    /// Raised when the ragdoll takes over, after the bones turned dynamic and before `InRagdoll`
    /// turns true (listeners of a hit still read false).
    engine::Event<> OnRagdollEnable;

    /// Replaces the bones with a copy of `humanBones` (not owned; they live on the human's parts).
    void FillBones(const std::vector<Bone*>& humanBones);
    /// Arms the ragdoll for a freshly built human: keeps `humanEquipments` and the `IAnimation`
    /// components of this object; then goes limp at once when `StartRagdollOnStart()` (listening
    /// to no bone), or else stands the bones kinematic, turns the animations on and listens to
    /// every bone. A second call drops the earlier listening first.
    void Play(const std::vector<Equipment*>& humanEquipments);
    /// Animations off, every bone dynamic, then `OnRagdollEnable`. Does not change `InRagdoll`.
    void EnableRagdoll();
    /// Animations on, every bone kinematic. Does not change `InRagdoll`.
    void DisableRagdoll();

    /// The push of one bone inside the hit radius: (V.x·k·C.x, V.y·k·C.y, V.z·k·C.z) with each
    /// component limited to ±`limit` of its axis, k being the bone's distance from the contact point
    /// over the hit radius, clamped to [0, 1].
    static engine::Vector3 HitForce(const engine::Vector3& velocity, float k,
                                    const engine::Vector3& coefficients, const engine::Vector3& limit);
    /// The push of every other bone: (−V.x·A.x, V.y·A.y, −V.z·A.z), each component limited to
    /// ±`limit` of its axis.
    static engine::Vector3 AdditionalForce(const engine::Vector3& velocity,
                                           const engine::Vector3& coefficients, const engine::Vector3& limit);

    /// Template fields: "startRagdollOnStart" (bool), "bones" (a list of references to bones).
    static void ReadFields(Ragdoll& ragdoll, engine::FieldReader& reader);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Animation {
        engine::Ref<engine::Component> component;
        IAnimation* animation = nullptr;
    };

    void HandleBoneCollision(const engine::Vector3& position, const engine::Vector3& velocity,
                             bool ballCollision);

    std::optional<RagdollSettings> settings;
    std::optional<bool> startRagdollOnStart;
    std::vector<engine::Ref<Bone>> bones;
    std::vector<engine::Ref<Equipment>> equipments;
    std::vector<Animation> animations;
    engine::Connections boneConnections;
    bool inRagdoll = false;
    bool reportedMissingSettings = false;
};
