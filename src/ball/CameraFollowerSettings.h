#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Paths.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

/// The tuned values of the camera follower, the "cameraFollower" section of the camera tuning file:
///   {"offset": [x, y, z], "bonusLevelOffset": [x, y, z], "newLevelDuration": f (at least 0),
///    "newLevelCurve": [keys]}
/// Every field is required.
struct CameraFollowerSettings {
    /// Where the game reads its settings.
    static std::string DefaultFile() { return engine::Paths::ContentFile("tuning/camera.json"); }
    /// Name of the section in the file.
    static inline const std::string SECTION = "cameraFollower";

    /// Camera position relative to the ball on regular levels, world units.
    engine::Vector3 offset{0.0f, 2.5f, -3.5f};
    /// Camera position relative to the ball on bonus levels.
    engine::Vector3 bonusLevelOffset{0.0f, 3.0f, -4.0f};
    /// Seconds of the glide to a new stage.
    float newLevelDuration = 1.0f;
    /// Easing of the glide over its progress 0..1.
    engine::AnimationCurve newLevelCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    /// Reads the section; on any problem returns nothing and appends one line per problem to `errors`,
    /// each naming `file`, the field and the value.
    static std::optional<CameraFollowerSettings> Parse(const nlohmann::json& section, const std::string& file,
                                                       std::vector<std::string>& errors);
    /// Reads the section from the file at `path`; every problem is logged as an error line.
    static std::optional<CameraFollowerSettings> Load(const std::string& path = DefaultFile());
};
