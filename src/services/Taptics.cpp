/*
 * Reads the tuned haptic kinds, keeps the stored vibration switch and turns shots and contacts
 * into haptics. The kinds come from one table of names and fields; a single problem discards the
 * whole document. At run time everything goes through Play, while two flags and a counter decide
 * what is heard: isFireTapticAvailable gates the fire pulses, fireChain retires old pulse chains,
 * and isVibrate mutes contacts for a moment. The delayed calls carry this object's id, so
 * OnDestroy can kill them together.
 */
#include "services/Taptics.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Tweens.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "services/ButtonTaptic.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace {

// None is taken as the highest kind, so it bounds the values Parse accepts; a kind added after it
// would be refused.
constexpr int LAST_KIND = static_cast<int>(platform::HapticKind::None);

}

std::optional<Taptics::Settings> Taptics::Settings::Parse(const nlohmann::json& root, const std::string& file,
                                                          std::vector<std::string>& errors) {
    // Problems gather in a local list first, so errors the caller already holds from elsewhere
    // cannot make this document fail.
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    Settings settings;
    const std::array<std::pair<const char*, platform::HapticKind*>, 7> kinds{{
        {"buttonTapticSettings", &settings.buttonTapticSettings},
        {"giftOpenTapticSettings", &settings.giftOpenTapticSettings},
        {"collisionTapticSettings", &settings.collisionTapticSettings},
        {"coinTapticSettings", &settings.coinTapticSettings},
        {"shotTapticSettings", &settings.shotTapticSettings},
        {"goalTapticSettings", &settings.goalTapticSettings},
        {"fireTapticSettings", &settings.fireTapticSettings},
    }};
    // The allowed names come from the same table as the reads below, so a new kind needs a row
    // there and a larger array size, not a second list.
    std::set<std::string> known{"delayOnFireTaptic"};
    for (const auto& [name, out] : kinds) {
        known.insert(name);
    }
    if (reader.Object(root, "", known)) {
        for (const auto& [name, out] : kinds) {
            int value = static_cast<int>(*out);
            reader.Integer(root, "", name, value, true, 0);
            // The reader is given only the lower bound; the upper one is checked here, before the
            // cast. With None at 7, an 8 is reported and the field keeps its default.
            if (value > LAST_KIND) {
                found.push_back(file + ": " + name + " must be a haptic kind 0.." +
                                std::to_string(LAST_KIND) + ", found " + std::to_string(value));
            } else {
                *out = static_cast<platform::HapticKind>(value);
            }
        }
        reader.Number(root, "", "delayOnFireTaptic", settings.delayOnFireTaptic, true, 0.0f);
        if (settings.delayOnFireTaptic <= 0.0f && !reader.Failed()) {
            found.push_back(file + ": delayOnFireTaptic must be above 0, found " +
                            nlohmann::json(settings.delayOnFireTaptic).dump());
        }
    }
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<Taptics::Settings> Taptics::Settings::ParseText(std::string_view text, const std::string& file,
                                                              std::vector<std::string>& errors) {
    std::optional<nlohmann::json> root = engine::DataReader(file, errors).ParseText(text);
    return root ? Parse(*root, file, errors) : std::nullopt;
}

std::optional<Taptics::Settings> Taptics::Settings::Load(const std::string& path) {
    return engine::DataReader::LoadSection<Settings>(path, "");
}

Taptics::Taptics(const Settings& tuning) : settings(tuning) {}

bool Taptics::IsVibrationOn() {
    platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    if (!store) {
        return true;
    }
    const std::int32_t value = store->GetInt(VIBRO_ON_KEY, 1);
    if (value != 0 && value != 1) {
        engine::Log::Error("Stored {} is {}, expected 0 or 1; vibration stays on", VIBRO_ON_KEY, value);
        return true;
    }
    return value == 1;
}

void Taptics::SetVibrationOn(bool on) {
    platform::PlatformServices& services = platform::PlatformServices::Current();
    if (services.store && !services.store->SetInt(VIBRO_ON_KEY, on ? 1 : 0)) {
        engine::Log::Error("Cant write {} to the store", VIBRO_ON_KEY);
    }
    // The haptics follow the new switch even when the store write failed. They are enabled before
    // the tick, which would otherwise be played while still switched off.
    if (services.haptics) {
        services.haptics->SetEnabled(on);
        if (on) {
            services.haptics->Play(platform::HapticKind::Selection);
        }
    }
}

void Taptics::Awake() {
    if (platform::IHaptics* haptics = platform::PlatformServices::Current().haptics) {
        haptics->Init();
        haptics->SetEnabled(IsVibrationOn());
    }
    connections += ButtonTaptic::OnAnyButtonClick.Subscribe([this] { Play(settings.buttonTapticSettings); });
}

void Taptics::OnDestroy() {
    // The subscriptions and the delayed calls capture this object, so both must end here, before
    // it goes away.
    connections.Clear();
    engine::Tweens::Kill(*this);
}

void Taptics::Play(platform::HapticKind kind) {
    if (platform::IHaptics* haptics = platform::PlatformServices::Current().haptics) {
        haptics->Play(kind);
    }
}

void Taptics::OnShot() {
    Play(settings.shotTapticSettings);
    // The counter moves on every kick, fire ball or not. If kick 1 left a pulse pending, kick 2
    // raises fireChain to 2 and that pulse, carrying 1, returns silently, so two chains never
    // pulse at once.
    ++fireChain;
    if (isFireTapticAvailable) {
        Play(settings.fireTapticSettings);
        ScheduleFirePulse(fireChain);
    }
}

// Schedules one pulse, which plays and then schedules the next. With the default 0.1 s delay, a
// fire kick is felt at about 0, 0.1, 0.2 s and so on, until the flag drops or another kick comes.
void Taptics::ScheduleFirePulse(int chain) {
    engine::Tweens::DelayedCall(settings.delayOnFireTaptic, [this, chain] {
        if (chain != fireChain || !isFireTapticAvailable) {
            return;
        }
        Play(settings.fireTapticSettings);
        ScheduleFirePulse(chain);
    }).SetId(*this);
}

void Taptics::OnCollided() {
    // Cleared before the mute check, so even a silent contact ends the fire pulses.
    isFireTapticAvailable = false;
    if (isVibrate) {
        return;
    }
    Play(settings.collisionTapticSettings);
    isVibrate = true;
    // Muted contacts do not extend the block: of contacts at 0, 0.15 and 0.25 s, the first and the
    // last are played.
    engine::Tweens::DelayedCall(CONTACT_BLOCK_SECONDS, [this] { isVibrate = false; }).SetId(*this);
}
