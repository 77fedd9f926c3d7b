#pragma once

#include <cstdint>

namespace Managers {

/// The stored coin count, read and written by the profile storage only.
class CoinManager {
public:
    static constexpr const char* PLAYER_COINS_COUNT = "player_coins_count";

    /// The stored count, 0 when absent (the store logs a value of the wrong type and answers 0).
    static std::int32_t PlayerCoinsCount();
    /// Stores the count; false (logged) when the write failed.
    static bool SetPlayerCoinsCount(std::int32_t value);
};

}
