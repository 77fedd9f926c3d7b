/*
 * Converts stage themes between enumerator, name and stored integer, with one name list serving
 * both directions.
 */
#include "common/StageType.h"

#include "engine/core/EnumNameList.h"

namespace {

// Listed in enumerator order; a new theme needs its name here and a higher STAGE_TYPE_COUNT.
constexpr engine::EnumNameList<StageType, STAGE_TYPE_COUNT> NAMES{
    {{"Field", "Forest", "Beach", "City", "Winter"}}};

}

std::string StageTypeName(StageType type) {
    const std::string_view name = NAMES.Name(type);
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

std::optional<StageType> StageTypeFromName(std::string_view name) {
    return NAMES.Find(name);
}

std::optional<StageType> StageTypeFromValue(int value) {
    // Checked before the cast: 4 becomes Winter, -1 and 5 give nullopt.
    if (value < 0 || value >= STAGE_TYPE_COUNT) {
        return std::nullopt;
    }
    return static_cast<StageType>(value);
}
