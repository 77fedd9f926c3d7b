#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace platform {

class IKeyValueStore;

/// Counts kept in the key-value store as 32-bit integers (runs, sessions, attempts, the last completed
/// level). A count that reaches `MAX` stays there instead of wrapping to a negative number, so a stored
/// count never goes backwards. Main thread only, like the store.
class StoredCounter {
public:
    /// The largest count a 32-bit entry holds.
    static constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();

    /// `value + by`, held inside the 32-bit range at either end.
    static std::int32_t SaturatingAdd(std::int32_t value, std::int32_t by);
    /// Raises the count under `key` (read as `defaultValue` when absent) by `by`, which must be 0 or
    /// more (a negative step counts as 0), and stores it. `count` gets the count the store now answers.
    /// Reaching `MAX` writes one error line naming the key. False when the write failed (the store
    /// has logged why).
    static bool Increment(IKeyValueStore& store, const std::string& key, std::int32_t defaultValue,
                          std::int32_t& count, std::int32_t by = 1);
    /// As above, for callers that only need the count raised.
    static void Increment(IKeyValueStore& store, const std::string& key, std::int32_t defaultValue);
};

}
