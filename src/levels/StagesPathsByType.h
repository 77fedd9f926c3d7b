#pragma once

#include "common/StageType.h"

#include <string>
#include <vector>

/// The stage template paths of one theme (configuration record, read-only at run time).
struct StagesPathsByType {
    /// The theme of every template listed.
    StageType type = StageType::Field;
    /// Stored template paths ("Assets/Resources/<resource path>.prefab"), in the order the editor gave.
    std::vector<std::string> paths;
};
