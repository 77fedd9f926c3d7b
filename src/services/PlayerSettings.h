#pragma once

#include "engine/core/StaticEvent.h"

#include <string_view>

/// The player's own switches, kept in the platform's store and written the moment they change, so a
/// choice survives a kill: sound effects, music, vibration (the "vibroOn" switch the haptics follow)
/// and the left-handed layout. Each is stored as 1 (on) or 0 (off); all are on by default but the
/// left-handed layout. Main thread only.
class PlayerSettings {
public:
    /// The switches.
    enum class Switch { Effects, Music, Vibration, LeftHanded };

    /// Stored keys (the vibration key is the haptics' own).
    static constexpr const char* EFFECTS_ON_KEY = "soundOn";
    static constexpr const char* MUSIC_ON_KEY = "musicOn";
    static constexpr const char* LEFT_HANDED_KEY = "leftHanded";

    /// Raised with the switch and its new value after a change was stored.
    static inline engine::StaticEvent<PlayerSettings, Switch, bool> OnChanged;

    /// The stored value (the default when there is no store or no value; a value other than 0 or 1 is
    /// logged and read as the default).
    static bool IsOn(Switch which);
    /// Stores `on` at once and raises `OnChanged` when it differs from the stored value. Vibration
    /// also switches the haptics, which play one Selection when switched on.
    static void Set(Switch which, bool on);
    /// The store key of `which`.
    static std::string_view KeyOf(Switch which);
};
