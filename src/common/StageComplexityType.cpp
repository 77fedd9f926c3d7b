/*
 * Turns a stage complexity into its name, or into its number when the list has none: Hard gives
 * "Hard", 7 gives "7".
 */
#include "common/StageComplexityType.h"

#include "engine/core/EnumNameList.h"

namespace {

constexpr engine::EnumNameList<StageComplexityType, 4> NAMES{{{"None", "Easy", "Medium", "Hard"}}};

}

std::string StageComplexityTypeName(StageComplexityType type) {
    const std::string_view name = NAMES.Name(type);
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}
