/*
 * Keeps a table of declared settings and a second table of the values set for them, and answers
 * typed reads from the two. A key has to be declared before a file or the command line can set it;
 * the constructor declares the built-in ones. Load and LoadText parse JSON and pass it to Apply,
 * Override parses a single text, and both routes store through Assign, which checks the range.
 * Read prefers a stored value over the declared default. A later store replaces an earlier one, so
 * the order of calls decides which source wins.
 */
#include "engine/core/Settings.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <functional>

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr std::size_t SHOWN_LIMIT = 60;

// The phrases carry their article so that they fit straight after "is", "is not" or "as" in the
// error lines.
const char* TypeName(SettingType type) {
    switch (type) {
    case SettingType::Bool:
        return "a boolean";
    case SettingType::Int:
        return "an integer";
    case SettingType::Float:
        return "a number";
    case SettingType::String:
        return "a string";
    }
    return "?";
}

// A text of 60 bytes comes back unchanged; one of 61 comes back as 63, the first 60 and three
// dots.
std::string Shorten(std::string text) {
    if (text.size() > SHOWN_LIMIT) {
        text = text.substr(0, SHOWN_LIMIT) + "...";
    }
    return text;
}

// Dumping a string as JSON puts it in quotes and escapes line breaks, which keeps an error on one
// line.
std::string ShowValue(const Settings::Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return Json(v).dump();
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else {
                return Json(v).dump();
            }
        },
        value);
}

}

// The bounds only fill the fields here, since Assign compares them for Int and Float alone.
SettingDeclaration SettingDeclaration::Bool(std::string key, bool value, std::string help) {
    return {std::move(key),
            SettingType::Bool,
            value,
            false,
            std::numeric_limits<double>::lowest(),
            std::numeric_limits<double>::max(),
            std::move(help)};
}

// The default is widened to 64 bits because that is the alternative Settings::Int takes out. The
// bounds stay those of int, so 2147483648 is refused when stored and the later narrowing cast
// loses nothing, as long as Range does not widen them.
SettingDeclaration SettingDeclaration::Int(std::string key, int value, std::string help) {
    return {std::move(key),
            SettingType::Int,
            std::int64_t{value},
            false,
            double(std::numeric_limits<int>::min()),
            double(std::numeric_limits<int>::max()),
            std::move(help)};
}

// Uses lowest() for the lower end because min() of a double is the smallest positive normal value,
// which would shut out zero and all negatives.
SettingDeclaration SettingDeclaration::Float(std::string key, double value, std::string help) {
    return {std::move(key),
            SettingType::Float,
            value,
            false,
            std::numeric_limits<double>::lowest(),
            std::numeric_limits<double>::max(),
            std::move(help)};
}

SettingDeclaration SettingDeclaration::String(std::string key, std::string value, std::string help) {
    return {std::move(key),
            SettingType::String,
            std::move(value),
            false,
            std::numeric_limits<double>::lowest(),
            std::numeric_limits<double>::max(),
            std::move(help)};
}

// The old instance is saved in the initialiser, before the body overwrites current, so nested
// instances form a stack.
Settings::Settings() : previous(current) {
    current = this;
    Declare(
        SettingDeclaration::Float(PHYSICS_FIXED_STEP, 0.02, "seconds of one physics step").Range(0.001, 0.1));
    // The range starts at -1 so that a file or the command line can also ask for the default by
    // its value.
    Declare(SettingDeclaration::Int(GRAPHICS_SAMPLES, -1, "multisample count of the 3D pass (-1: chosen)")
                .Range(-1, 16));
    Declare(SettingDeclaration::Float(GRAPHICS_RENDER_SCALE, 0.0,
                                      "fraction of the window's pixels the 3D pass is drawn at (0: chosen)")
                .Range(0.0, 1.0));
    Declare(
        SettingDeclaration::String(REMOTE_CONFIG_ADDRESS, "", "HTTPS address of the remote configuration"));
    Declare(SettingDeclaration::Float(REMOTE_CONFIG_STARTUP_TIMEOUT, 5.0,
                                      "seconds start-up waits for the remote configuration")
                .Range(0.0, 120.0));
    Declare(SettingDeclaration::String(ANALYTICS_COLLECTOR_ADDRESS, "",
                                       "HTTPS address of the analytics collector"));
    Declare(SettingDeclaration::String(ANALYTICS_GEOLOCATION_HOST, "", "host of the IP-geolocation lookup"));
    Declare(SettingDeclaration::String(ANALYTICS_METRICS_API_KEY, "", "metrics service key").Secret());
    Declare(SettingDeclaration::String(ANALYTICS_ATTRIBUTION_DEV_KEY, "", "install-attribution developer key")
                .Secret());
    Declare(SettingDeclaration::String(APP_STORE_ID, "", "the application's store identifier"));
    Declare(SettingDeclaration::String(ADS_APP_KEY, "", "ad-mediation application key").Secret());
    Declare(SettingDeclaration::String(LINKS_PRIVACY_POLICY, "", "privacy-policy address"));
    Declare(SettingDeclaration::String(LINKS_TERMS_OF_SERVICE, "", "terms-of-service address"));
    Declare(SettingDeclaration::String(LINKS_STORE_PAGE, "", "the application's store page address"));
}

Settings::~Settings() {
    // Only the newest instance hands current back. Instances have to end in reverse order of
    // creation, as previous is a plain pointer that nothing updates when an older one goes first.
    if (current == this) {
        current = previous;
    }
}

// A repeated declaration of the same type returns true, yet its default, range, secrecy and help
// are dropped in favour of the first.
bool Settings::Declare(SettingDeclaration declaration) {
    auto it = declarations.find(declaration.key);
    if (it != declarations.end()) {
        if (it->second.type != declaration.type) {
            Log::Error("Setting \"{}\" declared as {} and again as {}; the first declaration stays",
                       declaration.key, TypeName(it->second.type), TypeName(declaration.type));
            return false;
        }
        return true;
    }
    // The map key is a separate copy because the declaration, with its own key inside, is moved
    // into the same entry.
    std::string key = declaration.key;
    declarations.emplace(std::move(key), std::move(declaration));
    return true;
}

// The pointer stays good for the life of this object: map entries do not move and nothing here
// erases a declaration.
const SettingDeclaration* Settings::Find(const std::string& key) const {
    auto it = declarations.find(key);
    return it == declarations.end() ? nullptr : &it->second;
}

std::vector<const SettingDeclaration*> Settings::Declarations() const {
    std::vector<const SettingDeclaration*> out;
    for (const auto& [key, declaration] : declarations) {
        out.push_back(&declaration);
    }
    return out;
}

bool Settings::Load(const std::string& file) {
    std::string path = file;
    if (path.empty()) {
        std::string candidate = Paths::ConfigFolder() + "/" + FILE_NAME;
        // With an error code, exists() answers false instead of throwing when the check itself
        // fails, so a folder that cannot be examined counts as having no file.
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec)) {
            return true;
        }
        path = candidate;
    }
    // The reader's lines never quote the text, which may hold a secret.
    std::string error;
    std::optional<Json> document = DataReader::ReadFile(path, error);
    if (!document) {
        Log::Error("Settings file {}; built-in defaults are used", error);
        return false;
    }
    // Set before Apply, so the path is recorded even when some or all of the content is refused.
    loadedFile = path;
    return Apply(*document, path);
}

// Works like Load from the parsing step on, but leaves loadedFile as it was.
bool Settings::LoadText(const std::string& text, const std::string& source) {
    std::string error;
    std::optional<Json> document = DataReader::Parse(text, source, error);
    if (!document) {
        Log::Error("Settings file {}; built-in defaults are used", error);
        return false;
    }
    return Apply(*document, source);
}

// Not all or nothing: each entry that fits is stored even when others are refused, and false only
// tells that something was reported.
bool Settings::Apply(const Json& document, const std::string& source) {
    if (!document.is_object()) {
        Log::Error("Settings file {} holds {} instead of an object; built-in defaults are used", source,
                   document.type_name());
        return false;
    }
    bool clean = true;
    // Walks nested objects, joining names with dots, until a declared key or a plain value; the
    // reader bounds the depth.
    std::function<void(const Json&, const std::string&)> walk = [&](const Json& object,
                                                                    const std::string& prefix) {
        for (const auto& [name, value] : object.items()) {
            // For {"physics": {"fixedStep": 0.01}} the first key is "physics", which is undeclared
            // and an object, so the walk goes in and forms "physics.fixedStep". A flat name that
            // already contains the dot gives the same key.
            const std::string key = prefix.empty() ? name : prefix + "." + name;
            const SettingDeclaration* declaration = Find(key);
            // The declaration is looked up first, so an object written for a declared key is
            // reported as a wrong type instead of being searched for nested keys.
            if (!declaration && value.is_object()) {
                walk(value, key);
                continue;
            }
            if (!declaration) {
                // Nobody declared it, so nothing says whether its value is a secret: the name is enough.
                Log::Error("Settings file {}: unknown key \"{}\"; ignored", source, key);
                clean = false;
                continue;
            }
            // Prepared before the type check because both the error below and the range error in
            // Assign print it.
            const std::string shown = declaration->secret ? SECRET_SHOWN : DataReader::Shown(value);
            bool fits = false;
            Value parsed;
            switch (declaration->type) {
            case SettingType::Bool:
                fits = value.is_boolean();
                if (fits) {
                    parsed = value.get<bool>();
                }
                break;
            case SettingType::Int:
                // The library counts unsigned numbers as integers too. One above
                // 9223372036854775807 would not survive the conversion to a signed 64-bit value,
                // so it is refused, and so is 3.0, which parses as a floating-point number.
                fits = value.is_number_integer() &&
                       (value.is_number_unsigned() ? value.get<std::uint64_t>() <= std::uint64_t(INT64_MAX)
                                                   : true);
                if (fits) {
                    parsed = value.get<std::int64_t>();
                }
                break;
            case SettingType::Float:
                // Whole numbers are accepted as well: 5 is stored as 5.0.
                fits = value.is_number();
                if (fits) {
                    parsed = value.get<double>();
                }
                break;
            case SettingType::String:
                fits = value.is_string();
                if (fits) {
                    parsed = value.get<std::string>();
                }
                break;
            }
            if (!fits) {
                Log::Error("Settings file {}: key \"{}\" = {} is not {}; keeping {}", source, key, shown,
                           TypeName(declaration->type), ShowKept(*declaration));
                clean = false;
                continue;
            }
            // Assign stands left of && so that it runs even after an earlier key failed; the other
            // way round, the first error would stop all later values from being stored.
            clean = Assign("Settings file " + source, key, shown, parsed) && clean;
        }
    };
    walk(document, "");
    return clean;
}

// The declared type decides how the text is read, not its look: 12 given for a String key stays
// the text "12".
bool Settings::Override(const std::string& key, const std::string& text) {
    const SettingDeclaration* declaration = Find(key);
    if (!declaration) {
        Log::Error("Command line: unknown setting \"{}\"", key);
        return false;
    }
    const std::string shown = declaration->secret ? SECRET_SHOWN : Shorten(text);
    Value parsed;
    bool fits = false;
    const char* end = text.data() + text.size();
    switch (declaration->type) {
    case SettingType::Bool:
        // The match is exact, so "True" or "yes" does not fit.
        fits = text == "true" || text == "false" || text == "1" || text == "0";
        parsed = text == "true" || text == "1";
        break;
    case SettingType::Int: {
        std::int64_t v = 0;
        auto [ptr, ec] = std::from_chars(text.data(), end, v);
        // The number has to use up the whole text: "12px" stops at the p, leaving ptr short of
        // end. A leading space or plus sign also fails, and a number too large for 64 bits sets
        // ec.
        fits = !text.empty() && ec == std::errc() && ptr == end;
        parsed = v;
        break;
    }
    case SettingType::Float: {
        double v = 0;
        // Reads a dot as the decimal point whatever the locale. It also accepts "inf" and "nan",
        // which the finite bounds checked in Assign turn away.
        auto [ptr, ec] = std::from_chars(text.data(), end, v);
        fits = !text.empty() && ec == std::errc() && ptr == end;
        parsed = v;
        break;
    }
    case SettingType::String:
        fits = true;
        parsed = text;
        break;
    }
    // After a failed parse, parsed may still hold false or a partial number; returning here keeps
    // it out of values.
    if (!fits) {
        Log::Error("Command line: setting \"{}\" = {} is not {}", key, shown, TypeName(declaration->type));
        return false;
    }
    return Assign("Command line", key, shown, parsed);
}

// Expects a declared key and a value already holding the alternative of its type; otherwise at()
// or std::get would throw. Both callers make sure of this first.
bool Settings::Assign(const std::string& source, const std::string& key, const std::string& shown,
                      const Value& value) {
    const SettingDeclaration& declaration = declarations.at(key);
    if (declaration.type == SettingType::Int || declaration.type == SettingType::Float) {
        double number = declaration.type == SettingType::Int ? double(std::get<std::int64_t>(value))
                                                             : std::get<double>(value);
        // Written as a negated inside test so that NaN, for which both comparisons are false, is
        // refused too. Both ends are allowed: 0.1 passes for the physics step and 0.11 does not.
        if (!(number >= declaration.min && number <= declaration.max)) {
            Log::Error("{}: key \"{}\" = {} is outside [{}, {}]; keeping {}", source, key, shown,
                       declaration.min, declaration.max, ShowKept(declaration));
            return false;
        }
    }
    values.insert_or_assign(key, value);
    return true;
}

// Gives the value that stays in force after a refusal. If a file set the physics step to 0.01 and
// the command line then asks for 5, the error says that 0.01 is kept.
std::string Settings::ShowKept(const SettingDeclaration& declaration) const {
    if (declaration.secret) {
        return SECRET_SHOWN;
    }
    auto it = values.find(declaration.key);
    return Shorten(ShowValue(it == values.end() ? declaration.defaultValue : it->second));
}

// The type check here is what lets the typed readers call std::get without a throw. The result
// points into one of the two maps, so the readers copy from it at once.
const Settings::Value* Settings::Read(const std::string& key, SettingType type) const {
    const SettingDeclaration* declaration = Find(key);
    if (!declaration) {
        Log::Error("Setting \"{}\" was read but never declared", key);
        return nullptr;
    }
    if (declaration->type != type) {
        Log::Error("Setting \"{}\" is {} but was read as {}", key, TypeName(declaration->type),
                   TypeName(type));
        return nullptr;
    }
    auto it = values.find(key);
    return it == values.end() ? &declaration->defaultValue : &it->second;
}

bool Settings::Bool(const std::string& key) const {
    const Value* v = Read(key, SettingType::Bool);
    return v && std::get<bool>(*v);
}

int Settings::Int(const std::string& key) const {
    const Value* v = Read(key, SettingType::Int);
    return v ? static_cast<int>(std::get<std::int64_t>(*v)) : 0;
}

// Float and Double both read settings declared as Float; an Int key read through either logs an
// error and gives 0.
float Settings::Float(const std::string& key) const {
    return static_cast<float>(Double(key));
}

double Settings::Double(const std::string& key) const {
    const Value* v = Read(key, SettingType::Float);
    return v ? std::get<double>(*v) : 0.0;
}

std::string Settings::String(const std::string& key) const {
    const Value* v = Read(key, SettingType::String);
    return v ? std::get<std::string>(*v) : std::string();
}

}
