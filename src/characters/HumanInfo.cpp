/*
 * Assembles a skin at run time and colours it for one side. `ReadFields` fills the settings,
 * `Awake` builds the body and hangs the template's attachments on it, and `CreateHuman` adds the
 * seasonal accessories before it paints everything. The body reference set in `Awake` is what the
 * later steps share: point lookup, body colouring and the making of ragdoll bones find nothing to
 * work on without it. Accessories are coloured through the region name on their `SkinAttachment`,
 * looked up in the same palette as the body.
 */
#include "characters/HumanInfo.h"

#include "characters/Bone.h"
#include "characters/Equipment.h"
#include "characters/HumanContent.h"
#include "characters/RagdollRig.h"
#include "characters/SkinAttachment.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <array>

namespace {

// Every type but None: a skin is always one character.
const std::array<engine::EnumName<HumanType>, HUMAN_TYPE_COUNT - 1>& TypeNames() {
    // Slot i - 1 holds type i, so the value 1 lands in slot 0 and the value 0 is left out. This
    // relies on the enum values running without gaps up to HUMAN_TYPE_COUNT - 1.
    static const std::array<engine::EnumName<HumanType>, HUMAN_TYPE_COUNT - 1> names = [] {
        std::array<engine::EnumName<HumanType>, HUMAN_TYPE_COUNT - 1> out{};
        for (int i = 1; i < HUMAN_TYPE_COUNT; ++i) {
            out[static_cast<std::size_t>(i - 1)] = {HumanTypeName(static_cast<HumanType>(i)),
                                                    static_cast<HumanType>(i)};
        }
        return out;
    }();
    return names;
}

// Reads one record for either side. The keys are the same words `PaintOf` compares against, so a
// renamed region has to change in both places.
void ReadPalette(RigPalette& palette, engine::FieldReader& reader) {
    reader.ReadColour("skin", palette.skin);
    reader.ReadColour("hair", palette.hair);
    reader.ReadColour("shirt", palette.shirt);
    reader.ReadColour("trim", palette.trim);
    reader.ReadColour("shorts", palette.shorts);
    reader.ReadColour("socks", palette.socks);
    reader.ReadColour("shoes", palette.shoes);
    reader.ReadColour("eyes", palette.eyes);
}

// Names are compared exactly. A name that matches none of the tests, "eyes" among them, gets the
// eye colour; `SetMaterials` skips empty names before it calls this.
engine::Color PaintOf(const RigPalette& palette, const std::string& region) {
    if (region == "skin")
        return palette.skin;
    if (region == "hair")
        return palette.hair;
    if (region == "shirt")
        return palette.shirt;
    if (region == "trim")
        return palette.trim;
    if (region == "shorts")
        return palette.shorts;
    if (region == "socks")
        return palette.socks;
    if (region == "shoes")
        return palette.shoes;
    return palette.eyes;
}

}

// Attach points are tried before bones, so an attach point wins over a bone of the same name. The
// bone fallback lets a template hang something directly on a body part. An empty name, an unknown
// name or a body not yet built gives nullptr.
engine::Transform* HumanInfo::FindPoint(const std::string& point) const {
    engine::GameObject* root = body.Get();
    if (point.empty() || !root) {
        return nullptr;
    }
    if (engine::Transform* attach = HumanoidRig::FindAttachPoint(*root, point)) {
        return attach;
    }
    for (int i = 0; i < HumanoidRig::BONE_COUNT; ++i) {
        const auto bone = static_cast<HumanoidBone>(i);
        if (point == HumanoidRig::BoneName(bone)) {
            return HumanoidRig::FindBone(*root, bone);
        }
    }
    return nullptr;
}

engine::Transform* HumanInfo::FlamingoTransform() const {
    return FindPoint(flamingoPoint);
}

engine::Transform* HumanInfo::ChristmasHatTransform() const {
    return FindPoint(christmasHatPoint);
}

// References that no longer resolve are dropped, so the result can be shorter than the template's
// list and its indices need not line up with it.
std::vector<Equipment*> HumanInfo::Equipments() const {
    std::vector<Equipment*> out;
    for (const engine::Ref<Equipment>& equipment : equipments) {
        if (Equipment* e = equipment.Get()) {
            out.push_back(e);
        }
    }
    return out;
}

// The body starts in the enemy palette, in step with `playerLook` being false, until
// `SetMaterials` picks a side. `body` has to be set before the attachments are placed, because
// `FindPoint` searches below it.
void HumanInfo::Awake() {
    // Built here rather than stored in the template so every skin shares the one rig the clips and
    // the ragdoll are made for; the template only says how it looks.
    engine::GameObject& rig = HumanoidRig::Build(enemyPalette, "Body", &GetGameObject().GetScene());
    rig.GetTransform().SetParent(&GetTransform(), false);
    body = &rig;
    animator = &rig.AddComponent<engine::Animator>();
    // Gathered first and moved afterwards: `SetParent` takes a child away from this transform,
    // which would change the child list while the loop is still walking it. Direct children alone
    // are considered.
    std::vector<SkinAttachment*> attachments;
    for (engine::Transform* child : GetTransform().Children()) {
        if (SkinAttachment* attachment = child->Owner().GetComponent<SkinAttachment>()) {
            attachments.push_back(attachment);
        }
    }
    for (SkinAttachment* attachment : attachments) {
        engine::Transform* point = FindPoint(attachment->Point());
        if (!point) {
            engine::Log::Error("Skin " + std::string(HumanTypeName(humanType)) + ": no attach point \"" +
                               attachment->Point() + "\" for " + attachment->GetGameObject().Name());
            // The attachment stays where it was, under the skin's own object, and the remaining
            // ones are still placed.
            continue;
        }
        attachment->GetTransform().SetParent(point, false);
    }
    // Comes last, when the attachments already sit below the body, so the animator binds to the
    // finished hierarchy.
    animator->Rebind();
}

// Expects `Awake` to have run, since both attach points are looked up on the body. Nothing records
// that an accessory was added, so a second call with the same flags would add another one.
std::vector<Equipment*> HumanInfo::CreateHuman(bool isPlayer, bool isFlamingoAvailable, bool isHatAvailable) {
    std::vector<Equipment*> result = Equipments();
    HumanContent* content = HumanContent::Current();
    if (isFlamingoAvailable && content && content->FlamingoPrefab()) {
        if (engine::Transform* point = FlamingoTransform()) {
            content->FlamingoPrefab()->Instantiate(*point).GetTransform().SetLocalPosition(
                engine::Vector3(0.0f));
        }
    }
    if (isHatAvailable && content && content->ChristmasHatPrefab()) {
        if (engine::Transform* point = ChristmasHatTransform()) {
            engine::GameObject& hat = content->ChristmasHatPrefab()->Instantiate(*point);
            hat.GetTransform().SetLocalPosition(engine::Vector3(0.0f));
            // A hat without an `Equipment` still appears on the head but is not reported to the
            // caller.
            if (Equipment* equipment = hat.GetComponentInChildren<Equipment>(true)) {
                result.push_back(equipment);
            }
        }
    }
    // Has to follow the instantiation above, so that painted attachments inside the new
    // accessories are coloured as well.
    SetMaterials(isPlayer);
    return result;
}

void HumanInfo::SetMaterials(bool isPlayer) {
    playerLook = isPlayer;
    const RigPalette& palette = isPlayer ? playerPalette : enemyPalette;
    if (engine::GameObject* root = body.Get()) {
        HumanoidRig::ApplyPalette(*root, palette);
    }
    // Searches from the skin's object rather than the body, which also reaches attachments that
    // found no attach point in `Awake`. One without a paint name keeps the colours of its own
    // material.
    for (SkinAttachment* attachment : GetGameObject().GetComponentsInChildren<SkinAttachment>(true)) {
        if (attachment->Paint().empty()) {
            continue;
        }
        const engine::Color colour = PaintOf(palette, attachment->Paint());
        for (engine::MeshRenderer* renderer :
             attachment->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
            renderer->GetMaterial().SetColor(colour);
        }
    }
}

// The returned reference is to the member list, so a later call here or to `FILL_BONES_DEBUG`
// changes what the caller sees. Without a body the list comes back empty.
const std::vector<engine::Ref<Bone>>&
HumanInfo::AddBones(const std::array<BoneBody, BONE_TYPE_COUNT>& bodies) {
    bones.clear();
    if (engine::GameObject* root = body.Get()) {
        for (Bone* bone : RagdollRig::AddBones(*root, bodies)) {
            bones.emplace_back(bone);
        }
    }
    return bones;
}

void HumanInfo::FILL_BONES_DEBUG() {
    bones.clear();
    for (Bone* bone : GetGameObject().GetComponentsInChildren<Bone>(true)) {
        bones.emplace_back(bone);
    }
}

// Works on a bare `HumanInfo` as well, which is how `HumanContent::GetHuman` learns a skin's type.
// A rejected field does not stop the reading, so one pass can report several problems.
void HumanInfo::ReadFields(HumanInfo& info, engine::FieldReader& reader) {
    if (!reader.ReadEnum("humanType", info.humanType,
                         std::span<const engine::EnumName<HumanType>>(TypeNames()))) {
        reader.Reject("humanType", "is required");
    }
    if (!reader.ReadRecord("playerPalette", info.playerPalette, ReadPalette)) {
        reader.Reject("playerPalette", "is required");
    }
    if (!reader.ReadRecord("enemyPalette", info.enemyPalette, ReadPalette)) {
        reader.Reject("enemyPalette", "is required");
    }
    reader.Read("flamingoPoint", info.flamingoPoint);
    reader.Read("christmasHatPoint", info.christmasHatPoint);
    reader.Read("equipments", info.equipments);
}
