/*
 * Builds the kick settings from JSON in one pass that either yields a complete record or nothing.
 * Load and ParseText differ in where the JSON comes from and both end in Parse, which hands the
 * nested records to ReadCurve and ReadAddiction. One reader is passed through all of them, so
 * problems from each level gather in the same list.
 */
#include "ball/BezieControllSettings.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"

namespace {

// Reads a required base curve. If the field is missing or is not a fitting object, the members are
// skipped, since there is nothing to read them from.
void ReadCurve(engine::DataReader& reader, const nlohmann::json& root, const std::string& name,
               BezieCurve& out) {
    const nlohmann::json* value = reader.Field(root, "", name, true);
    if (!value || !reader.Object(*value, name, {"offsetForSecond", "offsetForThird", "yOffsetEnd"})) {
        return;
    }
    reader.Vector(*value, name, "offsetForSecond", out.offsetForSecond);
    reader.Vector(*value, name, "offsetForThird", out.offsetForThird);
    // Unlike the drag lengths in Parse, the height scale is given no lower bound.
    reader.Number(*value, name, "yOffsetEnd", out.yOffsetEnd, true);
}

// Reads an optional point record into `out`, which keeps its defaults for whatever is left out. A
// record with only "maxOffset" changes that number and leaves the default curve in place.
void ReadAddiction(engine::DataReader& reader, const nlohmann::json& root, const std::string& name,
                   PointCoordinateAddiction& out) {
    const nlohmann::json* value = reader.Field(root, "", name, false);
    if (!value || !reader.Object(*value, name, {"maxOffset", "curve"})) {
        return;
    }
    reader.Number(*value, name, "maxOffset", out.maxOffset, false);
    if (const nlohmann::json* keys = reader.Field(*value, name, "curve", false)) {
        reader.Curve(*keys, engine::DataReader::Join(name, "curve"), out.curve);
    }
}

}

std::optional<BezieControllSettings> BezieControllSettings::Parse(const nlohmann::json& root,
                                                                  const std::string& file,
                                                                  std::vector<std::string>& errors) {
    // Problems go to a local list first, so lines already in `errors` have no part in whether this
    // document is accepted.
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    BezieControllSettings settings;
    // OTHER_SECTION is listed among the known keys because it shares the file, though its content
    // is not read here.
    if (reader.Object(root, "",
                      {"bezieCurve", "bonusLevelBezieCurve", "maxXOffset", "maxYOffset", "minOffset", "x2",
                       "z2", "x3", "z3", "x2Angle", "z2Angle", "x3Angle", "z3Angle", OTHER_SECTION})) {
        // The reads do not stop at the first problem, so a single run can report several bad
        // fields.
        ReadCurve(reader, root, "bezieCurve", settings.bezieCurve);
        ReadCurve(reader, root, "bonusLevelBezieCurve", settings.bonusLevelBezieCurve);
        reader.Number(root, "", "maxXOffset", settings.maxXOffset, true, 0.0f);
        reader.Number(root, "", "maxYOffset", settings.maxYOffset, true, 0.0f);
        reader.Number(root, "", "minOffset", settings.minOffset, true, 0.0f);
        ReadAddiction(reader, root, "x2", settings.x2);
        ReadAddiction(reader, root, "z2", settings.z2);
        ReadAddiction(reader, root, "x3", settings.x3);
        ReadAddiction(reader, root, "z3", settings.z3);
        ReadAddiction(reader, root, "x2Angle", settings.x2Angle);
        ReadAddiction(reader, root, "z2Angle", settings.z2Angle);
        ReadAddiction(reader, root, "x3Angle", settings.x3Angle);
        ReadAddiction(reader, root, "z3Angle", settings.z3Angle);
    }
    // A partly filled record is dropped here, so callers do not get a mix of file values and
    // defaults.
    if (reader.Failed()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<BezieControllSettings> BezieControllSettings::ParseText(std::string_view text,
                                                                      const std::string& file,
                                                                      std::vector<std::string>& errors) {
    // The temporary reader writes syntax errors straight into `errors`; Parse runs only when there
    // is a document.
    std::optional<nlohmann::json> root = engine::DataReader(file, errors).ParseText(text);
    return root ? Parse(*root, file, errors) : std::nullopt;
}

std::optional<BezieControllSettings> BezieControllSettings::Load(const std::string& path) {
    std::vector<std::string> errors;
    std::optional<BezieControllSettings> settings;
    // The path doubles as the file name in the messages. If reading fails, Parse is skipped and
    // the result stays empty.
    if (std::optional<nlohmann::json> root = engine::DataReader(path, errors).ReadFile()) {
        settings = Parse(*root, path, errors);
    }
    for (const std::string& line : errors) {
        engine::Log::Error(line);
    }
    return settings;
}
