#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Theme of a stage template; stored and compared as its integer value.
enum class StageType { Field = 0, Forest = 1, Beach = 2, City = 3, Winter = 4 };

/// Number of themes; the valid values are 0 to STAGE_TYPE_COUNT - 1.
inline constexpr int STAGE_TYPE_COUNT = 5;

/// The theme's name as content files and log lines write it ("Field"); a value outside the
/// enumeration gives its decimal number.
std::string StageTypeName(StageType type);
/// The theme named `name` ("Forest"), or nullopt.
std::optional<StageType> StageTypeFromName(std::string_view name);
/// The theme of integer value `value`, or nullopt when no theme has it.
std::optional<StageType> StageTypeFromValue(int value);
