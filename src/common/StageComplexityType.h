#pragma once

#include <string>

/// Complexity of a stage template; stored and compared as its integer value.
enum class StageComplexityType { None = 0, Easy = 1, Medium = 2, Hard = 3 };

/// The complexity's name as templates and reports write it ("Easy"); a value outside the
/// enumeration gives its decimal number.
std::string StageComplexityTypeName(StageComplexityType type);
