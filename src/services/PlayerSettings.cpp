/*
 * Maps each switch to a key in the platform's store and keeps it there as 1 or 0, while vibration
 * is handed to `Taptics`. The store is looked up on each call, so nothing is cached here. `Set`
 * learns the earlier state through `IsOn` and raises the event only when that state differs from
 * the new one.
 */
#include "services/PlayerSettings.h"

#include "engine/core/Log.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "services/Taptics.h"

#include <string>

std::string_view PlayerSettings::KeyOf(Switch which) {
    switch (which) {
    case Switch::Effects:
        return EFFECTS_ON_KEY;
    case Switch::Music:
        return MUSIC_ON_KEY;
    case Switch::Vibration:
        return Taptics::VIBRO_ON_KEY;
    case Switch::LeftHanded:
        return LEFT_HANDED_KEY;
    }
    return {};
}

bool PlayerSettings::IsOn(Switch which) {
    if (which == Switch::Vibration) {
        return Taptics::IsVibrationOn();
    }
    const bool fallback = which != Switch::LeftHanded;
    platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    if (!store) {
        return fallback;
    }
    const std::string key(KeyOf(which));
    const std::int32_t value = store->GetInt(key, fallback ? 1 : 0);
    // A stored 2 reads as on for music but as off for the left-handed layout.
    if (value != 0 && value != 1) {
        engine::Log::Error("Stored {} is {}, expected 0 or 1; it reads as {}", key, value, fallback ? 1 : 0);
        return fallback;
    }
    return value == 1;
}

void PlayerSettings::Set(Switch which, bool on) {
    // Taken before the write, since afterwards it would already equal `on`.
    const bool was = IsOn(which);
    if (which == Switch::Vibration) {
        Taptics::SetVibrationOn(on);
    } else if (platform::IKeyValueStore* store = platform::PlatformServices::Current().store) {
        const std::string key(KeyOf(which));
        if (!store->SetInt(key, on ? 1 : 0)) {
            engine::Log::Error("Cant write {} to the store", key);
        }
    }
    if (was != on && OnChanged.HasListeners()) {
        OnChanged.Raise(which, on);
    }
}
