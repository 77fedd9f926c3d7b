#pragma once

#include <cstdint>

namespace Managers {

/// The stored key count, read and written by the profile storage only.
class GameKeyManager {
public:
    static constexpr const char* CURRENT_KEYS_COUNT = "current_keys_count";

    /// The stored count, 0 when absent (the store logs a value of the wrong type and answers 0).
    static std::int32_t CurrentKeysCount();
    /// Stores the count; false (logged) when the write failed.
    static bool SetCurrentKeysCount(std::int32_t value);
};

}
