/*
 * Turns JSON text into a tree and reads typed values out of it, recording a line for each problem
 * instead of throwing. Text first passes a nesting check and then the JSON library; the caller
 * walks the resulting tree with Object, Field and the typed reads. Those find their value through
 * Field, let FieldReader convert it and report through Fail, so lines share one form. Reading goes
 * on after a problem, which lets one pass collect many; the caller checks the results or Failed()
 * at the end.
 */
#include "engine/core/DataReader.h"

#include "engine/core/Log.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr std::size_t SHOWN_LIMIT = 60;

// Byte offset of the first bracket that opens a level deeper than `limit`, or npos. Scanning before
// parsing keeps a hostile document from ever becoming a tree that recursive code would walk.
std::size_t TooDeepAt(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The depth is raised before the test, so `limit` levels are accepted: with a limit of
            // 2, "[[[" gives offset 2.
            if (++depth > limit) {
                return i;
            }
        } else if (c == ']' || c == '}') {
            // Kinds of bracket are not matched here; mismatched or surplus closers are left for
            // the JSON parser to refuse.
            --depth;
        }
    }
    return std::string_view::npos;
}

std::string Position(std::string_view text, std::size_t at) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fmt::format("line {}, column {}", line, column);
}

// The library's message without its "[json.exception...] " tag and without the text it last read,
// which may be part of a secret.
std::string Reason(const Json::exception& e) {
    std::string text = e.what();
    if (const std::size_t tag = text.find("] ");
        text.starts_with("[json.exception") && tag != std::string::npos) {
        text.erase(0, tag + 2);
    }
    // The position is given by the caller, counted the same way.
    if (const std::size_t colon = text.find(": ");
        text.starts_with("parse error") && colon != std::string::npos) {
        text.erase(0, colon + 2);
    }
    if (const std::size_t read = text.find("; last read: '"); read != std::string::npos) {
        const std::size_t expected = text.find("'; expected ", read);
        // Cuts from "; last read" up to the expectation, if there is one: "syntax error; last
        // read: 'ab'; expected '}'" becomes "syntax error; expected '}'". The +1 skips the closing
        // quote of the text read.
        text = text.substr(0, read) + (expected == std::string::npos ? "" : text.substr(expected + 1));
    }
    return text;
}

}

// The list may already hold lines, so its size is noted and Failed() compares against that, not
// against empty. Only a reference is kept: the list must outlive the reader.
DataReader::DataReader(std::string sourceName, std::vector<std::string>& errorLines)
    : source(std::move(sourceName)), errors(errorLines), firstError(errorLines.size()) {}

std::optional<Json> DataReader::Parse(std::string_view text, const std::string& source, std::string& error) {
    if (const std::size_t at = TooDeepAt(text, MAX_DEPTH); at != std::string_view::npos) {
        error = fmt::format("{}: nested deeper than {} levels at {}", source, MAX_DEPTH, Position(text, at));
        return std::nullopt;
    }
    // The handlers run from the most specific type to the most general, because parse_error
    // derives from Json::exception and that from std::exception. In another order the position
    // would be lost.
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The library counts the offending byte from 1.
        error = fmt::format("{}: not valid JSON at {}: {}", source,
                            Position(text, e.byte > 0 ? e.byte - 1 : 0), Reason(e));
    } catch (const Json::exception& e) {
        // A number too large for a double, such as 1e999, arrives here; it is not a parse_error
        // and carries no byte offset.
        error = fmt::format("{}: not valid JSON: {}", source, Reason(e));
    } catch (const std::exception& e) {
        error = fmt::format("{}: cannot be parsed: {}", source, e.what());
    }
    return std::nullopt;
}

std::optional<Json> DataReader::ReadFile(const std::string& file, std::string& error) {
    // Binary mode keeps the bytes as stored, so reported positions match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file gives empty text, which Parse then refuses as invalid JSON.
    text << in.rdbuf();
    if (in.bad()) {
        error = file + ": cannot be read";
        return std::nullopt;
    }
    return Parse(text.str(), file, error);
}

std::optional<Json> DataReader::ParseText(std::string_view text) {
    std::string error;
    std::optional<Json> root = Parse(text, source, error);
    // The static form reports through a string; moving it into the list is what makes Failed()
    // notice.
    if (!root) {
        errors.push_back(std::move(error));
    }
    return root;
}

std::optional<Json> DataReader::ReadFile() {
    std::string error;
    std::optional<Json> root = ReadFile(source, error);
    if (!root) {
        errors.push_back(std::move(error));
    }
    return root;
}

void DataReader::LogErrors(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        Log::Error(line);
    }
}

std::string DataReader::Shown(const Json& value) {
    // With the default handler, dump throws on invalid UTF-8; replacing the bad bytes lets an
    // error line be written for such a value.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > SHOWN_LIMIT) {
        // A text of 80 bytes shows its first 57 and three dots, 60 in total.
        text = text.substr(0, SHOWN_LIMIT - 3) + "...";
    }
    return text;
}

bool DataReader::Object(const Json& node, const std::string& path, const std::set<std::string>& known) {
    if (!node.is_object()) {
        Fail(path.empty() ? "(root)" : path, node, "must be an object");
        return false;
    }
    for (const auto& item : node.items()) {
        // Unknown keys are recorded but do not change the answer, so the caller can still read the
        // known fields. To refuse such a document, check Failed() as well.
        if (!known.contains(item.key())) {
            errors.push_back(source + ": unknown field \"" + Join(path, item.key()) + "\"");
        }
    }
    return true;
}

const Json* DataReader::Field(const Json& node, const std::string& path, const std::string& name,
                              bool required) {
    // A node that is not an object counts as lacking the field. A field holding null is present
    // and is returned for the caller's type check to judge.
    const auto it = node.is_object() ? node.find(name) : node.end();
    if (it == node.end()) {
        if (required) {
            errors.push_back(source + ": missing field \"" + Join(path, name) + "\"");
        }
        return nullptr;
    }
    // Points into the caller's tree, so it is valid only while that tree lives unchanged.
    return &*it;
}

const Json* DataReader::List(const Json& node, const std::string& path, const std::string& name,
                             bool required) {
    const Json* value = Field(node, path, name, required);
    // A value of the wrong type is recorded even when the list is optional; `required` matters
    // only for absence.
    if (value && !value->is_array()) {
        Fail(Join(path, name), *value, "must be a list");
        return nullptr;
    }
    return value;
}

void DataReader::Fail(const std::string& field, const Json& value, const std::string& why) {
    errors.push_back(source + ": field \"" + field + "\" " + why + " (got " + Shown(value) + ")");
}

void DataReader::Fail(const std::string& field, const std::string& why) {
    errors.push_back(source + ": field \"" + field + "\": " + why);
}

bool DataReader::Number(const Json& node, const std::string& path, const std::string& name, float& out,
                        bool required, float minimum) {
    const Json* value = Field(node, path, name, required);
    if (!value) {
        return false;
    }
    const std::string field = Join(path, name);
    float number = 0.0f;
    std::string error;
    // Parsing into a local keeps `out`, often a preset default, unchanged until every check has
    // passed.
    if (!FieldReader::Parse(*value, number, error) || !std::isfinite(number)) {
        Fail(field, *value, "must be a number");
        return false;
    }
    if (number < minimum) {
        Fail(field, *value, fmt::format("must be at least {}", minimum));
        return false;
    }
    out = number;
    return true;
}

bool DataReader::Positive(const Json& node, const std::string& path, const std::string& name, float& out) {
    float value = out;
    // Number has already recorded its own problem, so no second line is added here.
    if (!Number(node, path, name, value, true)) {
        return false;
    }
    if (!(value > 0.0f)) {
        // at() cannot throw here, since Number has just found the field.
        Fail(Join(path, name), node.at(name), "must be above 0");
        return false;
    }
    out = value;
    return true;
}

bool DataReader::Integer(const Json& node, const std::string& path, const std::string& name, int& out,
                         bool required, int minimum) {
    const Json* value = Field(node, path, name, required);
    if (!value) {
        return false;
    }
    const std::string field = Join(path, name);
    int number = 0;
    std::string error;
    // The type test comes first because the library stores 3.0 as a floating-point value; it is
    // refused although its value is whole.
    if (!value->is_number_integer() || !FieldReader::Parse(*value, number, error)) {
        Fail(field, *value, "must be a whole number");
        return false;
    }
    if (number < minimum) {
        Fail(field, *value, "must be at least " + std::to_string(minimum));
        return false;
    }
    out = number;
    return true;
}

bool DataReader::Bool(const Json& node, const std::string& path, const std::string& name, bool& out,
                      bool required) {
    const Json* value = Field(node, path, name, required);
    if (!value) {
        return false;
    }
    std::string error;
    // `out` is passed straight on, so leaving it unchanged on failure rests on FieldReader here,
    // not on a local copy as in Number.
    if (!FieldReader::Parse(*value, out, error)) {
        Fail(Join(path, name), *value, "must be true or false");
        return false;
    }
    return true;
}

bool DataReader::Text(const Json& node, const std::string& path, const std::string& name, std::string& out,
                      bool required, bool nonEmpty) {
    const Json* value = Field(node, path, name, required);
    if (!value) {
        return false;
    }
    // The string test must come first: get_ref throws on any other type.
    if (!value->is_string() || (nonEmpty && value->get_ref<const std::string&>().empty())) {
        Fail(Join(path, name), *value, nonEmpty ? "must be a non-empty string" : "must be a string");
        return false;
    }
    out = value->get<std::string>();
    return true;
}

bool DataReader::Vector(const Json& node, const std::string& path, const std::string& name, Vector3& out) {
    const Json* value = Field(node, path, name, true);
    if (!value) {
        return false;
    }
    std::string error;
    if (!FieldReader::Parse(*value, out, error)) {
        Fail(Join(path, name), *value, "must be an array of 3 numbers");
        return false;
    }
    return true;
}

bool DataReader::Colour(const Json& node, const std::string& path, const std::string& name, Vector4& out,
                        bool required) {
    const Json* value = Field(node, path, name, required);
    if (!value) {
        return false;
    }
    std::string error;
    // The parser's own message is reported, through the Fail that adds no value, where Bool and
    // Vector put in a fixed phrase.
    if (!FieldReader::ParseColour(*value, out, error)) {
        Fail(Join(path, name), error);
        return false;
    }
    return true;
}

bool DataReader::Curve(const Json& node, const std::string& field, AnimationCurve& out,
                       std::size_t minimumKeys) {
    // A minimum of 0 is raised to 1, so an empty list is refused whatever the caller asks for.
    const std::size_t least = minimumKeys == 0 ? 1 : minimumKeys;
    if (!node.is_array() || node.size() < least) {
        Fail(field, node, "must be a list of at least " + std::to_string(least) + " key(s)");
        return false;
    }
    std::string error;
    if (!FieldReader::Parse(node, out, error)) {
        Fail(field, error);
        return false;
    }
    return true;
}

std::string DataReader::Join(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "." + name;
}

// Alternating with Join builds full paths: "flight.curve" with index 1 gives "flight.curve[1]",
// and joining "time" gives "flight.curve[1].time".
std::string DataReader::Index(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

}
