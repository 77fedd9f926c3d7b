#pragma once

#include "characters/HumanoidRig.h"
#include "characters/RagdollSettings.h"
#include "common/HumanType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Animator;
class FieldReader;
class Transform;
}

class Bone;
class Equipment;

/// The root of a skin template (content/resources/Skins/<type name>.prefab). When the template is
/// instantiated the component builds the humanoid body below its object with an `engine::Animator`,
/// and moves the template's `SkinAttachment` children onto their attach points. `CreateHuman` then
/// dresses it for one side.
class HumanInfo : public engine::Component {
public:
    /// Which skin this is.
    HumanType Type() const { return humanType; }
    /// Body colours when the human is the kicker.
    const RigPalette& PlayerPalette() const { return playerPalette; }
    /// Body colours when the human is a defender or goalkeeper.
    const RigPalette& EnemyPalette() const { return enemyPalette; }
    /// The side last set by `SetMaterials` (true: the kicker's).
    bool IsPlayerLook() const { return playerLook; }

    /// The body's root object (the rig), or nullptr before `Awake`.
    engine::GameObject* Body() const { return body.Get(); }
    /// The model's animator (on the body), or nullptr before `Awake`.
    engine::Animator* GetAnimator() const { return animator.Get(); }
    /// Attach point of the flamingo float, or nullptr when the skin has none.
    engine::Transform* FlamingoTransform() const;
    /// Attach point of the Christmas hat, or nullptr when the skin has none.
    engine::Transform* ChristmasHatTransform() const;
    /// Loose accessories built into the template.
    std::vector<Equipment*> Equipments() const;
    /// The ragdoll bones, as made by `AddBones` (entries compare empty once destroyed).
    const std::vector<engine::Ref<Bone>>& Bones() const { return bones; }

    /// Dresses a freshly built human: adds the flamingo float of the current `HumanContent` at the
    /// float attach point when `isFlamingoAvailable`, and its Christmas hat at the hat attach point
    /// when `isHatAvailable` (a missing attach point or template adds nothing), then
    /// `SetMaterials(isPlayer)`. Returns the template's equipments followed by the hat's `Equipment`;
    /// the flamingo is never among them.
    std::vector<Equipment*> CreateHuman(bool isPlayer, bool isFlamingoAvailable, bool isHatAvailable);
    /// Colours the body, and every painted accessory, in the kicker's or the opponents' palette.
    virtual void SetMaterials(bool isPlayer);
    /// Makes the body parts ragdoll bones as `bodies` describes them and keeps them in `Bones()`.
    const std::vector<engine::Ref<Bone>>& AddBones(const std::array<BoneBody, BONE_TYPE_COUNT>& bodies);
    /// Editor aid: `Bones()` becomes every `Bone` on the object and below it.
    void FILL_BONES_DEBUG();

    /// Template fields: "humanType" (name or value, not None; required), "playerPalette" and
    /// "enemyPalette" (records of colours "skin", "hair", "shirt", "trim", "shorts", "socks", "shoes",
    /// "eyes"; both required, unnamed regions keep the rig's defaults), "flamingoPoint" and
    /// "christmasHatPoint" (attach point names, "" for none; default "FloatRingPoint" and "HatPoint"),
    /// "equipments" (references to `Equipment`s of the template).
    static void ReadFields(HumanInfo& info, engine::FieldReader& reader);

protected:
    void Awake() override;

private:
    engine::Transform* FindPoint(const std::string& point) const;

    HumanType humanType = HumanType::None;
    RigPalette playerPalette = RigPalette::Home();
    RigPalette enemyPalette = RigPalette::Away();
    std::string flamingoPoint = HumanoidRig::FLOAT_RING_POINT;
    std::string christmasHatPoint = HumanoidRig::HAT_POINT;
    std::vector<engine::Ref<Equipment>> equipments;
    std::vector<engine::Ref<Bone>> bones;
    engine::Ref<engine::GameObject> body;
    engine::Ref<engine::Animator> animator;
    bool playerLook = false;
};
