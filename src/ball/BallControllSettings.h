#pragma once

#include "engine/core/AnimationCurve.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

/// The tuned values of the drag prototype, the "ballControll" section of the kick tuning file:
///   {"count": n (at least 1, default 10), "aimCurve": [keys, at least three]}
struct BallControllSettings {
    /// Number of segments of the diagnostic path.
    int count = 10;
    /// Sideways profile of the path over its progress; key 1 is re-valued by each drag.
    engine::AnimationCurve aimCurve;

    /// Reads the section `section` of `file`; on any problem returns nothing and appends one line per
    /// problem to `errors`, each naming the file, the field and the value.
    static std::optional<BallControllSettings> Parse(const nlohmann::json& section, const std::string& file,
                                                     std::vector<std::string>& errors);
    /// Reads the section from the kick tuning file at `path`; every problem is logged as an error line.
    static std::optional<BallControllSettings> Load(const std::string& path);
};
