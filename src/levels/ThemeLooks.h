#pragma once

#include "common/StageType.h"
#include "engine/render/RenderSettings.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

/// The sky and light of every theme, content/tuning/theme_looks.json: one object per theme name
/// ("Field", "Forest", "Beach", "City", "Winter"), each with every field required:
///   {"skyTop": "#3D8BF0", "skyHorizon": "#C4E4FF", "fogColor": "#C4E4FF", "fogStart": 45,
///    "fogEnd": 120, "lightDirection": [-0.3, -1, 0.35], "lightColor": "#FFF8E6",
///    "lightIntensity": 0.58, "ambientSky": "#8F99B3", "ambientGround": "#5C5752"}
/// A level shows the look of its first stage's theme; the people built on it dress for that theme.
class ThemeLooks {
public:
    /// The file inside the content folder.
    static constexpr const char* FILE = "tuning/theme_looks.json";

    /// Reads and checks `file`; every problem is one error line naming the file, the field and the
    /// value, and the answer is then nothing.
    static std::optional<ThemeLooks> Load(const std::string& file);
    /// Reads a parsed document as `Load` does, appending the error lines to `errors`.
    static std::optional<ThemeLooks> Parse(const nlohmann::json& root, const std::string& file,
                                           std::vector<std::string>& errors);

    /// The settings of `type`: the engine's defaults with this theme's sky, fog and light.
    engine::RenderSettings Look(StageType type) const;

    /// Makes `type` the current theme: the scene's render settings become its look (read from the
    /// content folder's file once, the engine's defaults when it does not load) and the people built
    /// from now on dress for it.
    static void Apply(StageType type);

private:
    // The engine's defaults with the theme's values read over them, one a theme.
    std::array<engine::RenderSettings, STAGE_TYPE_COUNT> themeLooks{};
};
