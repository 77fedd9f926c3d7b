#pragma once

#include "ball/BezieCurve.h"
#include "ball/PointCoordinateAddiction.h"
#include "engine/core/Paths.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The tuned values of the kick input, read from a JSON file (content/tuning/kick.json):
///   {"bezieCurve": {"offsetForSecond": [x, y, z], "offsetForThird": [x, y, z], "yOffsetEnd": h},
///    "bonusLevelBezieCurve": {...}, "maxXOffset": f, "maxYOffset": f, "minOffset": f,
///    "x2": {"maxOffset": f, "curve": [{"time", "value", "inTangent", "outTangent"}, ...]}, "z2", "x3",
///    "z3", "x2Angle", "z2Angle", "x3Angle", "z3Angle": the same}
/// Every field but those inside the eight point records is required; a point record, or a field of
/// one, left out keeps its default. Drag lengths are fractions of the screen width (x) and height (y).
/// The section `OTHER_SECTION` belongs to the drag prototype and is not read here.
struct BezieControllSettings {
    /// Where the game reads its settings.
    static std::string DefaultFile() { return engine::Paths::ContentFile("tuning/kick.json"); }
    /// Key of the drag prototype's section in the same file.
    static constexpr const char* OTHER_SECTION = "ballControll";

    /// Base curves of regular and of bonus levels.
    BezieCurve bezieCurve;
    BezieCurve bonusLevelBezieCurve;
    /// Drag lengths at which the horizontal and the vertical drag factor reach 1 (at least 0).
    float maxXOffset = 0.0f;
    float maxYOffset = 0.0f;
    /// Shortest drag that aims and shoots (at least 0).
    float minOffset = 0.0f;
    /// Coordinates of the second (2) and third (3) point moved by the horizontal drag factor.
    PointCoordinateAddiction x2;
    PointCoordinateAddiction z2;
    PointCoordinateAddiction x3;
    PointCoordinateAddiction z3;
    /// The same coordinates moved by the vertical drag factor.
    PointCoordinateAddiction x2Angle;
    PointCoordinateAddiction z2Angle;
    PointCoordinateAddiction x3Angle;
    PointCoordinateAddiction z3Angle;

    /// Reads settings from a parsed document; on any problem returns nothing and appends one line per
    /// problem to `errors`, each naming `file`, the field and the value.
    static std::optional<BezieControllSettings> Parse(const nlohmann::json& root, const std::string& file,
                                                      std::vector<std::string>& errors);
    /// Reads settings from JSON text; a syntax error is one line naming the file and the position.
    static std::optional<BezieControllSettings> ParseText(std::string_view text, const std::string& file,
                                                          std::vector<std::string>& errors);
    /// Reads the file at `path`; every problem is logged as an error line.
    static std::optional<BezieControllSettings> Load(const std::string& path = DefaultFile());
};
