#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Paths.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

/// The tuned values of the kicker, the "playerAnimation" section of the kicker tuning file:
///   {"yPosition": f, "xOffset": f, "zOffset": f, "endXOffset": f, "endZOffset": f,
///    "moveTime": f (above 0), "playerMoveAnimationCurve": [keys, at least 2], "curveScale": f,
///    "moveOnStartPlaceAnimationInfo": {"duration": f (at least 0), "curve": [keys, at least 2]}}
/// Every field is required.
struct PlayerAnimationSettings {
    /// Where the game reads its settings.
    static std::string DefaultFile() { return engine::Paths::ContentFile("tuning/kicker.json"); }
    /// Name of the section in the file.
    static inline const std::string SECTION = "playerAnimation";

    /// The kicker's height, world units.
    float yPosition = 0.0f;
    /// His stand position relative to the ball.
    float xOffset = -0.6f;
    float zOffset = -1.6f;
    /// Where his run-up ends, relative to the ball.
    float endXOffset = -0.25f;
    float endZOffset = -0.35f;
    /// Seconds of the run-up.
    float moveTime = 0.9f;
    /// Shape of the run-up over its progress 0..1; its departure from the straight line bends the path in z.
    engine::AnimationCurve playerMoveAnimationCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    /// World units of z per unit of the curve's departure.
    float curveScale = 0.0f;
    /// Length and easing of the run back to the stand position on bonus levels.
    AnimationInfo moveOnStartPlaceAnimationInfo;

    /// Reads the section; on any problem returns nothing and appends one line per problem to `errors`,
    /// each naming `file`, the field and the value.
    static std::optional<PlayerAnimationSettings>
    Parse(const nlohmann::json& section, const std::string& file, std::vector<std::string>& errors);
    /// Reads the section from the file at `path`; every problem is logged as an error line.
    static std::optional<PlayerAnimationSettings> Load(const std::string& path = DefaultFile());
};
