#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/FieldReader.h"
#include "engine/core/MathUtil.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

/// The one reader of JSON data from outside the program: content files (templates, tuning,
/// catalogues), the settings file, stored documents and network answers. Parsing refuses text nested
/// deeper than `MAX_DEPTH` and numbers no double can hold, and never lets a parser exception escape,
/// so everything that walks an accepted tree is bounded by `MAX_DEPTH`.
///
/// A reader is made for one file (or other source) and collects one line per problem in a caller's
/// list, each naming the source, the dotted field path ("flight.curve[1].time") and the value found.
/// Values are parsed as template fields parse them (see `FieldReader`); a read that fails leaves its
/// output untouched. Thread-safe as long as each thread uses its own reader.
class DataReader {
public:
    /// Deepest nesting of objects and arrays accepted (the outermost value is level 1). The deepest
    /// shipped file needs about a dozen.
    static constexpr int MAX_DEPTH = 64;

    /// Problems go to `errorLines`, each starting with `sourceName`.
    DataReader(std::string sourceName, std::vector<std::string>& errorLines);

    /// Parses `text` from `source`; nothing, with one line naming the source and the position in
    /// `error`, when it is not JSON, nests deeper than `MAX_DEPTH` or holds an overflowing number.
    /// The line never quotes the text (a settings file may hold secrets).
    static std::optional<nlohmann::json> Parse(std::string_view text, const std::string& source,
                                               std::string& error);
    /// Reads `file` and parses its text as `Parse` does; a file that cannot be read is one error line.
    static std::optional<nlohmann::json> ReadFile(const std::string& file, std::string& error);

    /// The document in `text`, or nothing with the problem recorded.
    std::optional<nlohmann::json> ParseText(std::string_view text);
    /// The document in the source file itself, or nothing when it cannot be read or parsed.
    std::optional<nlohmann::json> ReadFile();

    /// Reads the file at `path` and parses its object `section` (the whole document when `section` is
    /// empty) with `T::Parse(json, path, errors)`; every problem is logged as an error line and the
    /// answer is nothing, so a bad file never half-applies.
    template <typename T>
    static std::optional<T> LoadSection(const std::string& path, const std::string& section) {
        std::vector<std::string> errors;
        std::optional<T> settings;
        DataReader reader(path, errors);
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
    /// A value as an error line shows it: its JSON text, cut to a readable length.
    static std::string Shown(const nlohmann::json& value);

    /// The source named in every line.
    const std::string& Source() const { return source; }
    /// True when `node` is an object; every key not in `known` is recorded as unknown.
    bool Object(const nlohmann::json& node, const std::string& path, const std::set<std::string>& known);
    /// The field `name` of object `node`, or nullptr (recorded as missing when `required`).
    const nlohmann::json* Field(const nlohmann::json& node, const std::string& path, const std::string& name,
                                bool required);
    /// The list `name` of `node`, or nullptr when absent (recorded when `required`) or not a list.
    const nlohmann::json* List(const nlohmann::json& node, const std::string& path, const std::string& name,
                               bool required);
    /// Records one error line: source, field, what is wrong and the value given.
    void Fail(const std::string& field, const nlohmann::json& value, const std::string& why);
    /// Records one error line about `field` whose text already shows the value.
    void Fail(const std::string& field, const std::string& why);

    /// A finite number of at least `minimum`; false when absent or refused.
    bool Number(const nlohmann::json& node, const std::string& path, const std::string& name, float& out,
                bool required, float minimum = std::numeric_limits<float>::lowest());
    /// A finite number strictly above 0 (required).
    bool Positive(const nlohmann::json& node, const std::string& path, const std::string& name, float& out);
    /// A whole number of at least `minimum` that fits a 32-bit integer.
    bool Integer(const nlohmann::json& node, const std::string& path, const std::string& name, int& out,
                 bool required, int minimum = std::numeric_limits<int>::min());
    /// true or false.
    bool Bool(const nlohmann::json& node, const std::string& path, const std::string& name, bool& out,
              bool required);
    /// A string; `nonEmpty` refuses "".
    bool Text(const nlohmann::json& node, const std::string& path, const std::string& name, std::string& out,
              bool required, bool nonEmpty = false);
    /// An array of three finite numbers (required).
    bool Vector(const nlohmann::json& node, const std::string& path, const std::string& name, Vector3& out);
    /// A colour "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
    bool Colour(const nlohmann::json& node, const std::string& path, const std::string& name, Vector4& out,
                bool required);
    /// A curve (at `field`) as a list of at least `minimumKeys` keys, in the template curve format.
    bool Curve(const nlohmann::json& node, const std::string& field, AnimationCurve& out,
               std::size_t minimumKeys = 1);
    /// An enumeration by integer value or by a name of `names`, as template fields read one; `field`
    /// is the full field path of `node`.
    template <typename E>
    bool Enum(const nlohmann::json& node, const std::string& field, E& out,
              std::span<const EnumName<std::type_identity_t<E>>> names) {
        std::string error;
        E value{};
        if (!FieldReader::ParseEnum(node, value, names, error)) {
            Fail(field, error);
            return false;
        }
        out = value;
        return true;
    }

    /// True once any problem was recorded through this reader.
    bool Failed() const { return errors.size() != firstError; }
    /// `path` and `name` joined with a dot (just `name` at the top).
    static std::string Join(const std::string& path, const std::string& name);
    /// `path` with an index: "goods[3]".
    static std::string Index(const std::string& path, std::size_t index);

private:
    std::string source;
    std::vector<std::string>& errors;
    std::size_t firstError;
};

}
