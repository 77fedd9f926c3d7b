#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// The type of a declared setting.
enum class SettingType { Bool, Int, Float, String };

/// The declaration of one setting: its dotted key, type, default and whether its value is secret
/// (service keys: never logged or shown). Numbers may carry an allowed range.
struct SettingDeclaration {
    /// A setting's value: integers are kept as 64-bit, numbers as double.
    using Value = std::variant<bool, std::int64_t, double, std::string>;

    /// Dotted name, as written in the file ("physics.fixedStep").
    std::string key;
    SettingType type = SettingType::String;
    /// Value until a file or the command line sets one; of the alternative matching `type`.
    Value defaultValue;
    /// The value is never logged or shown.
    bool secret = false;
    /// Allowed range of a number, both ends included.
    double min = std::numeric_limits<double>::lowest();
    double max = std::numeric_limits<double>::max();
    /// One line for the usage text.
    std::string help;

    /// A declaration of the given type and default, not secret, with the whole range of its type.
    static SettingDeclaration Bool(std::string key, bool value, std::string help);
    static SettingDeclaration Int(std::string key, int value, std::string help);
    static SettingDeclaration Float(std::string key, double value, std::string help);
    static SettingDeclaration String(std::string key, std::string value, std::string help);
    /// Marks the value secret.
    SettingDeclaration& Secret() {
        secret = true;
        return *this;
    }
    /// Limits a number to [lo, hi].
    SettingDeclaration& Range(double lo, double hi) {
        min = lo;
        max = hi;
        return *this;
    }
};

/// The deployment settings: declared keys with defaults, overridden by a JSON settings file (nested
/// objects give dotted keys: {"physics": {"fixedStep": 0.02}} sets "physics.fixedStep") and then by
/// command-line values. Unknown keys, wrong types and values out of range are each one error line
/// naming the source, the key and the value (secret values show as `<secret>`) and leave the earlier
/// value in place. Subsystems declare their keys before the file is loaded. Main thread only.
class Settings {
public:
    /// A setting's value.
    using Value = SettingDeclaration::Value;

    /// The name of the settings file in the user's config folder.
    static constexpr const char* FILE_NAME = "settings.json";
    /// The secret placeholder written wherever a secret value would be shown.
    static constexpr const char* SECRET_SHOWN = "<secret>";

    /// Seconds of one physics step.
    static constexpr const char* PHYSICS_FIXED_STEP = "physics.fixedStep";
    /// Multisample count of the 3D pass; -1: chosen from the driver and the frame time.
    static constexpr const char* GRAPHICS_SAMPLES = "graphics.samples";
    /// Fraction of the window's pixels the 3D pass is drawn at; 0: chosen from the frame time.
    static constexpr const char* GRAPHICS_RENDER_SCALE = "graphics.renderScale";
    /// Address of the remote-configuration document (empty: defaults only).
    static constexpr const char* REMOTE_CONFIG_ADDRESS = "remoteConfig.address";
    /// Real seconds start-up waits for the remote configuration before going on with its defaults.
    static constexpr const char* REMOTE_CONFIG_STARTUP_TIMEOUT = "remoteConfig.startupTimeout";
    /// Address of the analytics batch collector (empty: the file sink only).
    static constexpr const char* ANALYTICS_COLLECTOR_ADDRESS = "analytics.collectorAddress";
    /// Host of the IP-geolocation lookup (empty: no lookup).
    static constexpr const char* ANALYTICS_GEOLOCATION_HOST = "analytics.geolocationHost";
    /// Key of the metrics service (secret).
    static constexpr const char* ANALYTICS_METRICS_API_KEY = "analytics.metricsApiKey";
    /// Developer key of the install-attribution service (secret).
    static constexpr const char* ANALYTICS_ATTRIBUTION_DEV_KEY = "analytics.attributionDevKey";
    /// The application's store identifier.
    static constexpr const char* APP_STORE_ID = "app.storeId";
    /// Application key of the ad-mediation service (secret).
    static constexpr const char* ADS_APP_KEY = "ads.appKey";
    /// Addresses opened by the consent and rate-us popups.
    static constexpr const char* LINKS_PRIVACY_POLICY = "links.privacyPolicy";
    static constexpr const char* LINKS_TERMS_OF_SERVICE = "links.termsOfService";
    static constexpr const char* LINKS_STORE_PAGE = "links.storePage";

    /// Declares the keys above with their defaults; the newest live instance becomes `Current()`.
    Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;
    ~Settings();

    /// The settings of the running program, or nullptr.
    static Settings* Current() { return current; }

    /// Declares a key. Declaring a key again with the same type keeps the first declaration; another
    /// type is refused with an error. Returns false when refused.
    bool Declare(SettingDeclaration declaration);
    /// The declaration of `key`, or nullptr.
    const SettingDeclaration* Find(const std::string& key) const;
    /// Every declaration, sorted by key.
    std::vector<const SettingDeclaration*> Declarations() const;

    /// Reads `file` when given, else `<config folder>/settings.json` when it exists, else keeps the
    /// defaults. False when a file was read with errors (or could not be read).
    bool Load(const std::string& file = {});
    /// Applies the JSON text of a settings file named `source`; false when anything was reported.
    bool LoadText(const std::string& text, const std::string& source);
    /// Sets `key` from command-line text (booleans true/false/1/0, numbers, strings as given); false
    /// with an error when the key is unknown or the text does not fit its type or range.
    bool Override(const std::string& key, const std::string& text);
    /// The file the settings came from, or empty for built-in defaults.
    const std::string& LoadedFile() const { return loadedFile; }

    /// Typed reads. Reading an undeclared key or one of another type logs an error and answers the
    /// type's zero value.
    bool Bool(const std::string& key) const;
    int Int(const std::string& key) const;
    float Float(const std::string& key) const;
    double Double(const std::string& key) const;
    std::string String(const std::string& key) const;
    /// True when `key` was set by a file or the command line rather than left at its default.
    bool IsSet(const std::string& key) const { return values.contains(key); }

private:
    // Applies a parsed settings document.
    bool Apply(const nlohmann::json& document, const std::string& source);
    const Value* Read(const std::string& key, SettingType type) const;
    std::string ShowKept(const SettingDeclaration& declaration) const;
    bool Assign(const std::string& source, const std::string& key, const std::string& shown,
                const Value& value);

    static inline Settings* current = nullptr;
    Settings* previous = nullptr;
    std::map<std::string, SettingDeclaration> declarations;
    std::map<std::string, Value> values;
    std::string loadedFile;
};

}
