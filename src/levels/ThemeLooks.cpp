/*
 * Reads the look of each theme from JSON and switches the scene's render settings between them.
 * `Load` opens the file and logs the errors, `Parse` checks the content and fills one
 * `RenderSettings` per theme, and `Apply` picks one by theme. The result is all or nothing: one
 * bad field in one theme rejects the whole document.
 */
#include "levels/ThemeLooks.h"

#include "characters/HumanContent.h"
#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <nlohmann/json.hpp>

#include <set>

std::optional<ThemeLooks> ThemeLooks::Load(const std::string& file) {
    std::vector<std::string> errors;
    std::optional<ThemeLooks> looks;
    if (std::optional<nlohmann::json> root = engine::DataReader(file, errors).ReadFile()) {
        looks = Parse(*root, file, errors);
    }
    // Runs on both paths, so errors from opening the file and from checking its content are logged
    // alike.
    engine::DataReader::LogErrors(errors);
    return looks;
}

std::optional<ThemeLooks> ThemeLooks::Parse(const nlohmann::json& root, const std::string& file,
                                            std::vector<std::string>& errors) {
    engine::DataReader reader(file, errors);
    // The accepted keys come from `StageTypeName`, so they follow the enum instead of a second
    // list of names.
    std::set<std::string> themes;
    for (int i = 0; i < STAGE_TYPE_COUNT; ++i) {
        themes.insert(StageTypeName(static_cast<StageType>(i)));
    }
    if (!reader.Object(root, "", themes)) {
        return std::nullopt;
    }
    ThemeLooks looks;
    for (int i = 0; i < STAGE_TYPE_COUNT; ++i) {
        const std::string theme = StageTypeName(static_cast<StageType>(i));
        const nlohmann::json* node = reader.Field(root, "", theme, true);
        if (!node ||
            !reader.Object(*node, theme,
                           {"skyTop", "skyHorizon", "fogColor", "fogStart", "fogEnd", "lightDirection",
                            "lightColor", "lightIntensity", "ambientSky", "ambientGround"})) {
            // Moves on instead of returning, so the remaining themes are still checked and their
            // errors gathered; the final `Failed` test rejects the document.
            continue;
        }
        // Stored at the enum's value, the same index `Look` uses.
        engine::RenderSettings& e = looks.themeLooks[std::size_t(i)];
        reader.Colour(*node, theme, "skyTop", e.skyTop, true);
        reader.Colour(*node, theme, "skyHorizon", e.skyHorizon, true);
        reader.Colour(*node, theme, "fogColor", e.fogColor, true);
        reader.Number(*node, theme, "fogStart", e.fogStart, true, 0.0f);
        reader.Number(*node, theme, "fogEnd", e.fogEnd, true, 0.0f);
        // A zero vector has no direction to light from, so it is refused although it reads as a
        // valid vector.
        if (reader.Vector(*node, theme, "lightDirection", e.lightDirection) &&
            glm::length(e.lightDirection) <= 0.0f) {
            reader.Fail(engine::DataReader::Join(theme, "lightDirection"), "must not be zero");
        }
        reader.Colour(*node, theme, "lightColor", e.lightColor, true);
        reader.Number(*node, theme, "lightIntensity", e.lightIntensity, true, 0.0f);
        reader.Colour(*node, theme, "ambientSky", e.ambientSky, true);
        reader.Colour(*node, theme, "ambientGround", e.ambientGround, true);
        // Every theme draws the sky gradient and fog; the clear colour follows its horizon.
        e.skyGradient = true;
        e.clearColor = e.skyHorizon;
        e.fogEnabled = true;
        // A start of 45 with an end of 120 passes, while 45 with 45 is refused. The comparison
        // waits for a clean read because `operator[]` on a const json needs the key to exist.
        if (e.fogEnd <= e.fogStart && !reader.Failed()) {
            reader.Fail(engine::DataReader::Join(theme, "fogEnd"), (*node)["fogEnd"],
                        "must lie beyond fogStart");
        }
    }
    if (reader.Failed()) {
        return std::nullopt;
    }
    return looks;
}

// Hands out a copy, so changing the result leaves the stored look intact. The index is not
// checked: `type` must be below `STAGE_TYPE_COUNT`.
engine::RenderSettings ThemeLooks::Look(StageType type) const {
    return themeLooks[std::size_t(type)];
}

void ThemeLooks::Apply(StageType type) {
    // Read once: every level change applies a look, and a broken file is reported only once.
    static const std::optional<ThemeLooks> shipped = Load(engine::Paths::ContentFile(FILE));
    // Replaces the settings as a whole, so nothing of the previous theme's look remains.
    engine::RenderSettings::Current() = shipped ? shipped->Look(type) : engine::RenderSettings{};
    HumanContent::SetCurrentStagesType(type);
}
