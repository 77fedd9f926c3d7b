/*
 * Ties a controller name in a template to the function that builds that state machine. Reading
 * checks the name against one table, so a misspelt name is refused at load, and building looks it
 * up in the same table, so a new controller needs only a new row there.
 */
#include "characters/ControllerAsset.h"

#include "characters/HumanoidControllers.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/FieldReader.h"

#include <array>
#include <utility>

namespace {

using Factory = std::shared_ptr<engine::AnimatorController> (*)();

constexpr std::array<std::pair<std::string_view, Factory>, 5> CONTROLLERS{{
    {"Defender", &HumanoidControllers::Defender},
    {"Goalkeeper", &HumanoidControllers::Goalkeeper},
    {"Kicker", &HumanoidControllers::Kicker},
    {"Dancer", &HumanoidControllers::Dancer},
    {"Npc", &HumanoidControllers::Npc},
}};

Factory FactoryOf(std::string_view name) {
    for (const auto& [known, factory] : CONTROLLERS) {
        if (known == name) {
            return factory;
        }
    }
    return nullptr;
}

}

std::shared_ptr<engine::AnimatorController> ControllerAsset::Build() const {
    const Factory factory = FactoryOf(name);
    return factory ? factory() : nullptr;
}

bool ControllerAsset::Read(engine::FieldReader& reader, std::string_view field, ControllerAsset& out) {
    std::string value = out.name;
    if (!reader.Read(field, value)) {
        return false;
    }
    // An empty name skips the lookup because it means no controller.
    if (!value.empty() && !FactoryOf(value)) {
        std::string known;
        for (const auto& entry : CONTROLLERS) {
            known += known.empty() ? "" : ", ";
            known += entry.first;
        }
        reader.Reject(field, "unknown controller \"" + value + "\" (expected one of " + known + ")");
        return false;
    }
    // Written only after the check, so a refused name leaves the previous one in place.
    out.name = value;
    return true;
}
