#pragma once

/// Complexity of a stage template; stored and compared as its integer value.
enum class StageComplexityType { None = 0, Easy = 1, Medium = 2, Hard = 3 };
