#pragma once

#include <cstdint>

/// The popups the game opens over its screens; stored and compared as its integer value.
enum class PopupType : std::int32_t {
    /// The key chest.
    GameKey = 0,
    /// The gift.
    Prize = 1,
    /// The offer of an affordable skin.
    BuyHuman = 2,
    /// The data-protection consent.
    GDPR = 3,
    /// The request to rate the game.
    RateUs = 4,
};
