#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Paths.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

/// The tuned values of the aiming dots, the "aim" section of the camera tuning file:
///   {"beginScale": f (above 0), "countByDistance": f (above 0), "circlePrefab": "resource path",
///    "aimMaterial": {"color": [r, g, b], "lit": bool}, "transparentCurve": [keys]}
/// Every field is required.
struct AimSettings {
    /// Where the game reads its settings.
    static std::string DefaultFile() { return engine::Paths::ContentFile("tuning/camera.json"); }
    /// Name of the section in the file.
    static inline const std::string SECTION = "aim";

    /// Uniform scale of every dot.
    float beginScale = 0.1f;
    /// Nominal spacing in world units of the dots along the horizontal length of the curve.
    float countByDistance = 0.5f;
    /// Resource path of the template of one dot (a mesh with a renderer).
    std::string circlePrefab;
    /// Colour (RGB 0..1) of the material every dot gets a copy of; the alpha is set per dot.
    engine::Vector3 materialColor{1.0f};
    /// Whether that material is shaded by the scene's light.
    bool materialLit = false;
    /// Over the curve parameter 0..1; a dot's opacity is 1 minus its value.
    engine::AnimationCurve transparentCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.0f);

    /// Reads the section; on any problem returns nothing and appends one line per problem to `errors`,
    /// each naming `file`, the field and the value.
    static std::optional<AimSettings> Parse(const nlohmann::json& section, const std::string& file,
                                            std::vector<std::string>& errors);
    /// Reads the section from the file at `path`; every problem is logged as an error line.
    static std::optional<AimSettings> Load(const std::string& path = DefaultFile());
};
