/*
 * Switches a character from animation to physics on the first hard enough bone contact and spreads
 * the blow over its body. The bones have to be in place before `Play`, which subscribes to those
 * known at that moment; their collisions then arrive in `HandleBoneCollision`. That handler pushes
 * the bones around the contact one by one and gives the remaining ones a single shared force.
 * Bones, equipment and animations may be destroyed in the meantime, so their references are
 * checked at each use.
 */
#include "characters/Ragdoll.h"

#include "characters/Bone.h"
#include "characters/Equipment.h"
#include "characters/IAnimation.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace {

using engine::Vector3;

// Caps the size and keeps the sign: with a limit of 5, -7 becomes -5 and 3 stays 3.
float Limited(float value, float limit) {
    return std::fabs(value) > limit ? std::copysign(limit, value) : value;
}

Vector3 Limited(const Vector3& value, const Vector3& limit) {
    return {Limited(value.x, limit.x), Limited(value.y, limit.y), Limited(value.z, limit.z)};
}

// Every character's ragdoll reads the same file; it is read once.
const std::optional<RagdollSettings>& SharedSettings() {
    // A failed load is kept as well, so the file is not tried again while the process runs.
    static const std::optional<RagdollSettings> loaded = RagdollSettings::Load();
    return loaded;
}

}

Vector3 Ragdoll::HitForce(const Vector3& velocity, float k, const Vector3& coefficients,
                          const Vector3& limit) {
    return Limited(velocity * k * coefficients, limit);
}

Vector3 Ragdoll::AdditionalForce(const Vector3& velocity, const Vector3& coefficients, const Vector3& limit) {
    // Reverses x and z and keeps y: velocity (2, 3, 4) with coefficients of 1 gives (-2, 3, -4)
    // before the limit.
    return Limited(Vector3(-velocity.x, velocity.y, -velocity.z) * coefficients, limit);
}

void Ragdoll::ReadFields(Ragdoll& ragdoll, engine::FieldReader& reader) {
    bool limp = false;
    // Only a value actually read fills the optional; otherwise the tuned flag keeps deciding.
    if (reader.Read("startRagdollOnStart", limp)) {
        ragdoll.startRagdollOnStart = limp;
    }
    reader.Read("bones", ragdoll.bones);
}

void Ragdoll::Awake() {
    if (!settings) {
        settings = SharedSettings();
    }
}

void Ragdoll::SetSettings(const RagdollSettings& value) {
    settings = value;
    // Drops the character's own choice, which would otherwise hide the flag in the new settings.
    startRagdollOnStart.reset();
}

bool Ragdoll::StartRagdollOnStart() const {
    // The argument of `value_or` is evaluated even when a value is set, so the test for missing
    // settings has to sit inside it; with neither present the answer is false.
    return startRagdollOnStart.value_or(settings && settings->startRagdollOnStart);
}

void Ragdoll::OnDisable() {
    boneConnections.Clear();
}

void Ragdoll::OnDestroy() {
    boneConnections.Clear();
}

void Ragdoll::FillBones(const std::vector<Bone*>& humanBones) {
    bones.assign(humanBones.begin(), humanBones.end());
}

void Ragdoll::Play(const std::vector<Equipment*>& humanEquipments) {
    equipments.assign(humanEquipments.begin(), humanEquipments.end());
    animations.clear();
    for (IAnimation* animation : GetGameObject().GetComponents<IAnimation>()) {
        // The raw interface pointer cannot tell whether its object still lives, so the component
        // reference beside it answers that before each call.
        animations.push_back({dynamic_cast<engine::Component*>(animation), animation});
    }
    // Without this a second `Play` would leave two handlers on a bone, and a limp start would keep
    // the old ones.
    boneConnections.Clear();
    if (StartRagdollOnStart()) {
        EnableRagdoll();
        return;
    }
    DisableRagdoll();
    for (const engine::Ref<Bone>& ref : bones) {
        if (Bone* bone = ref.Get()) {
            boneConnections += bone->OnBoneCollision.Subscribe(
                [this](Vector3 position, Vector3 velocity, bool ballCollision) {
                    HandleBoneCollision(position, velocity, ballCollision);
                });
        }
    }
}

void Ragdoll::EnableRagdoll() {
    for (const Animation& entry : animations) {
        if (entry.component.IsValid()) {
            entry.animation->DisableAnimation();
        }
    }
    for (const engine::Ref<Bone>& ref : bones) {
        if (Bone* bone = ref.Get()) {
            bone->EnableRagdoll();
        }
    }
    OnRagdollEnable.Raise();
}

void Ragdoll::DisableRagdoll() {
    for (const Animation& entry : animations) {
        if (entry.component.IsValid()) {
            entry.animation->EnableAnimation();
        }
    }
    for (const engine::Ref<Bone>& ref : bones) {
        if (Bone* bone = ref.Get()) {
            bone->DisableRagdoll();
        }
    }
}

void Ragdoll::HandleBoneCollision(const Vector3& position, const Vector3& velocity, bool ballCollision) {
    if (inRagdoll) {
        return;
    }
    if (!settings) {
        if (!reportedMissingSettings) {
            engine::Log::Error("Ragdoll on '{}': no ragdoll settings, hits are ignored", Name());
            reportedMissingSettings = true;
        }
        return;
    }
    // A listener of the switch may replace the settings or the bones; the hit uses what it began with.
    const RagdollSettings s = *settings;
    if (glm::length(velocity) < s.velocityForStart) {
        return;
    }
    // The bones turn dynamic before the pushes below, because a kinematic body does not respond to
    // forces.
    EnableRagdoll();
    inRagdoll = true;

    const std::vector<engine::Collider*> overlapping = engine::Physics::OverlapSphere(position, s.radiusHit);

    engine::Transform* outside = GetTransform().Parent();
    for (const engine::Ref<Equipment>& ref : equipments) {
        if (Equipment* equipment = ref.Get()) {
            equipment->GetTransform().SetParent(outside);
            equipment->Break(velocity, position);
        }
    }

    const Vector3& c = ballCollision ? s.forceCoefficientsBall : s.forceCoefficientsHuman;
    std::vector<std::pair<engine::Ref<Bone>, Vector3>> hit;
    for (engine::Collider* collider : overlapping) {
        Bone* bone = collider->GetGameObject().GetComponent<Bone>();
        if (!bone) {
            continue;
        }
        const engine::Ref<Bone> ref(bone);
        const bool ours = std::find(bones.begin(), bones.end(), ref) != bones.end();
        const bool already =
            std::any_of(hit.begin(), hit.end(), [&](const auto& h) { return h.first == ref; });
        // A bone with several colliders in the sphere is pushed once, by the first one found;
        // bones of other characters are skipped.
        if (!ours || already) {
            continue;
        }
        const float d = glm::length(collider->ClosestPoint(position) - position);
        // A collider whose nearest point is 0.2 away, with a hit radius of 0.5, gives k = 0.4.
        const float k = std::clamp(d / s.radiusHit, 0.0f, 1.0f);
        hit.emplace_back(ref, HitForce(velocity, k, c, s.maxForce));
    }
    for (const auto& [ref, force] : hit) {
        if (Bone* bone = ref.Get()) {
            bone->AddForce(force, position);
        }
    }

    const Vector3& a = ballCollision ? s.additionalForceCoefficientBall : s.additionalForceCoefficientHuman;
    const Vector3 additional = AdditionalForce(velocity, a, s.maxAdditionalForce);
    // Walking a copy keeps the loop valid even if `bones` is refilled during it.
    const std::vector<engine::Ref<Bone>> all = bones;
    for (const engine::Ref<Bone>& ref : all) {
        Bone* bone = ref.Get();
        if (!bone || std::any_of(hit.begin(), hit.end(), [&](const auto& h) { return h.first == ref; })) {
            continue;
        }
        bone->AddForce(additional, position);
    }
}
