#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/MathUtil.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

/// Reads tuning values out of a JSON document, one field at a time, collecting one line per problem
/// that names the file, the dotted field path ("x2.curve[1].time") and the value found. A read that
/// fails leaves its output untouched.
class TuningReader {
public:
    /// Problems go to `errorLines`, each starting with `fileName`.
    TuningReader(std::string fileName, std::vector<std::string>& errorLines);

    /// Reads the file at `path` and parses its object `section` (the whole document when `section` is
    /// empty) with `T::Parse(json, path, errors)`; every problem is logged as an error line and answers
    /// nothing, so a bad file never half-applies.
    template <typename T>
    static std::optional<T> LoadSection(const std::string& path, const std::string& section) {
        std::vector<std::string> errors;
        std::optional<T> settings;
        TuningReader reader(path, errors);
        if (std::optional<nlohmann::json> root = reader.ReadFile()) {
            if (section.empty()) {
                settings = T::Parse(*root, path, errors);
            } else if (const nlohmann::json* part = reader.Field(*root, "", section, true)) {
                settings = T::Parse(*part, path, errors);
            }
        }
        LogErrors(errors);
        return settings;
    }
    /// Writes each line to the diagnostic log as an error.
    static void LogErrors(const std::vector<std::string>& lines);

    /// The document in `text`, or nothing with the syntax error recorded.
    std::optional<nlohmann::json> ParseText(std::string_view text);
    /// The document in the file itself, or nothing when it cannot be read or parsed.
    std::optional<nlohmann::json> ReadFile();

    /// True when `node` is an object; every key not in `known` is recorded as unknown.
    bool Object(const nlohmann::json& node, const std::string& path, const std::set<std::string>& known);
    /// The field `name` of `node`, or nullptr (recorded as missing when `required`).
    const nlohmann::json* Field(const nlohmann::json& node, const std::string& path, const std::string& name,
                                bool required);
    /// Records one error line: file, field, what is wrong and the value given.
    void Fail(const std::string& field, const nlohmann::json& value, const std::string& why);
    /// A finite number strictly above 0 (the `Number` minimum is inclusive).
    void Positive(const nlohmann::json& node, const std::string& path, const std::string& name, float& out);
    /// Records one error line: file, field, what is wrong and the value given.
    /// A finite number of at least `minimum`.
    void Number(const nlohmann::json& node, const std::string& path, const std::string& name, float& out,
                bool required, float minimum = std::numeric_limits<float>::lowest());
    /// A whole number of at least `minimum`.
    void Integer(const nlohmann::json& node, const std::string& path, const std::string& name, int& out,
                 bool required, int minimum = std::numeric_limits<int>::min());
    /// An array of three finite numbers.
    void Vector(const nlohmann::json& node, const std::string& path, const std::string& name,
                engine::Vector3& out);
    /// A curve as a list of at least `minimumKeys` keys {"time", "value", "inTangent", "outTangent"}
    /// (tangents default to 0, "inf" or "-inf" makes a step) with distinct times, in any order.
    void Curve(const nlohmann::json& node, const std::string& field, engine::AnimationCurve& out,
               std::size_t minimumKeys = 1);

    /// True once any problem was recorded.
    bool Failed() const { return !errors.empty(); }
    /// `path` and `name` joined with a dot (just `name` at the top).
    static std::string Join(const std::string& path, const std::string& name);

private:
    void Tangent(const nlohmann::json& node, const std::string& path, const std::string& name, float& out);

    std::string file;
    std::vector<std::string>& errors;
};
