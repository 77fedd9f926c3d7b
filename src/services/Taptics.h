#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Paths.h"
#include "platform/IHaptics.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Turns game events into haptic feedback of tuned kinds: button presses, coins, gifts, shots,
/// contacts, goals and the pulses of the fire trail. Plays through the platform's haptics, whose global
/// switch follows the stored setting "vibroOn". A scene component; main thread only.
class Taptics : public engine::Component {
public:
    /// The stored vibration switch: 1 on (the default), 0 off.
    static constexpr const char* VIBRO_ON_KEY = "vibroOn";
    /// Seconds after a contact haptic during which further contacts are silent.
    static constexpr float CONTACT_BLOCK_SECONDS = 0.2f;

    /// The tuned values, read from content/tuning/taptics.json: each "...TapticSettings" field is a
    /// haptic kind 0..7 (Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact,
    /// None), "delayOnFireTaptic" the seconds between two fire pulses (above 0).
    struct Settings {
        static std::string DefaultFile() { return engine::Paths::ContentFile("tuning/taptics.json"); }

        platform::HapticKind buttonTapticSettings = platform::HapticKind::Selection;
        platform::HapticKind giftOpenTapticSettings = platform::HapticKind::Success;
        platform::HapticKind collisionTapticSettings = platform::HapticKind::MediumImpact;
        platform::HapticKind coinTapticSettings = platform::HapticKind::LightImpact;
        platform::HapticKind shotTapticSettings = platform::HapticKind::MediumImpact;
        platform::HapticKind goalTapticSettings = platform::HapticKind::Success;
        platform::HapticKind fireTapticSettings = platform::HapticKind::LightImpact;
        float delayOnFireTaptic = 0.1f;

        /// Reads settings from a parsed document; on any problem returns nothing and appends one line
        /// per problem to `errors`, each naming `file`, the field and the value.
        static std::optional<Settings> Parse(const nlohmann::json& root, const std::string& file,
                                             std::vector<std::string>& errors);
        /// Reads settings from JSON text.
        static std::optional<Settings> ParseText(std::string_view text, const std::string& file,
                                                 std::vector<std::string>& errors);
        /// Reads the file at `path`; every problem is logged as an error line.
        static std::optional<Settings> Load(const std::string& path = DefaultFile());
    };

    explicit Taptics(const Settings& tuning);

    /// The stored switch (on when missing; a value other than 0 or 1 is logged and read as on).
    static bool IsVibrationOn();
    /// Stores the switch, sets the haptics' global switch and, when switched on, plays one Selection.
    static void SetVibrationOn(bool on);

    /// Events of the screens and popups: each raise plays the button kind (a button click, the skip
    /// video), the coin kind (a coin landing in the counter) or the gift kind (a prize or the chest
    /// opened); a lost level stops the fire pulses. Each takes an `Event` or a `StaticEvent`;
    /// subscriptions end when this object is destroyed.
    template <typename Source>
    void ConnectButton(Source& source) {
        connections += source.Subscribe([this](auto&&...) { Play(settings.buttonTapticSettings); });
    }
    template <typename Source>
    void ConnectCoin(Source& source) {
        connections += source.Subscribe([this](auto&&...) { Play(settings.coinTapticSettings); });
    }
    template <typename Source>
    void ConnectGiftOpen(Source& source) {
        connections += source.Subscribe([this](auto&&...) { Play(settings.giftOpenTapticSettings); });
    }
    template <typename Source>
    void ConnectLevelLost(Source& source) {
        connections += source.Subscribe([this](auto&&...) { isFireTapticAvailable = false; });
    }
    /// Events of the pitch, connected by the level wiring that knows them: a goal plays the goal kind
    /// and stops the fire pulses; a kick plays the shot kind and starts the fire pulses of a fire
    /// ball; a ball contact plays the collision kind (at most once per `CONTACT_BLOCK_SECONDS`) and
    /// stops the fire pulses; a trail change tells whether the ball wears the fire trail.
    template <typename Source>
    void ConnectGoal(Source& source) {
        connections += source.Subscribe([this](auto&&...) {
            Play(settings.goalTapticSettings);
            isFireTapticAvailable = false;
        });
    }
    template <typename Source>
    void ConnectShot(Source& source) {
        connections += source.Subscribe([this](auto&&...) { OnShot(); });
    }
    template <typename Source>
    void ConnectCollision(Source& source) {
        connections += source.Subscribe([this](auto&&...) { OnCollided(); });
    }
    template <typename Source>
    void ConnectTrailChanged(Source& source) {
        connections += source.Subscribe([this](bool isFireTrail) { isFireTapticAvailable = isFireTrail; });
    }

    /// True while the current ball wears the fire trail and has touched nothing since its kick.
    bool IsFireTapticAvailable() const { return isFireTapticAvailable; }
    /// True while contact haptics are blocked after the last one.
    bool IsVibrate() const { return isVibrate; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Play(platform::HapticKind kind);
    void OnShot();
    void OnCollided();
    void ScheduleFirePulse(int chain);

    Settings settings;
    bool isFireTapticAvailable = false;
    bool isVibrate = false;
    // Each kick starts a new chain of fire pulses; an older chain stops at its next check.
    int fireChain = 0;
    engine::Connections connections;
};
