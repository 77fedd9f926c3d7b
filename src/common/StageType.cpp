#include "common/StageType.h"

#include <array>

namespace {

constexpr std::array<std::string_view, STAGE_TYPE_COUNT> NAMES = {"Field", "Forest", "Beach", "City",
                                                                  "Winter"};

}

std::string StageTypeName(StageType type) {
    const int value = static_cast<int>(type);
    if (value < 0 || value >= STAGE_TYPE_COUNT) {
        return std::to_string(value);
    }
    return std::string(NAMES[static_cast<std::size_t>(value)]);
}

std::optional<StageType> StageTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (NAMES[i] == name) {
            return static_cast<StageType>(i);
        }
    }
    return std::nullopt;
}

std::optional<StageType> StageTypeFromValue(int value) {
    if (value < 0 || value >= STAGE_TYPE_COUNT) {
        return std::nullopt;
    }
    return static_cast<StageType>(value);
}
