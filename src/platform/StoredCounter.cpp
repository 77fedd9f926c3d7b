/*
 * Raises counts in the key-value store by reading, adding with a clamp and writing back.
 */
#include "platform/StoredCounter.h"

#include "engine/core/Log.h"
#include "platform/IKeyValueStore.h"

#include <algorithm>

namespace platform {

std::int32_t StoredCounter::SaturatingAdd(std::int32_t value, std::int32_t by) {
    // Added in 64 bits, where two 32-bit values cannot overflow: 2147483647 + 1 gives 2147483648,
    // then clamps to 2147483647.
    const std::int64_t sum = std::int64_t(value) + by;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), MAX));
}

bool StoredCounter::Increment(IKeyValueStore& store, const std::string& key, std::int32_t defaultValue,
                              std::int32_t& count, std::int32_t by) {
    const std::int32_t before = store.GetInt(key, defaultValue);
    count = SaturatingAdd(before, std::max(by, 0));
    // Logs on the step that arrives at `MAX`, not on later ones.
    if (count == MAX && before != MAX) {
        engine::Log::Error("Stored count \"{}\" reached {} and stays there", key, MAX);
    }
    if (!store.SetInt(key, count)) {
        // After a failed write, report what the store answers, not the sum.
        count = store.GetInt(key, defaultValue);
        return false;
    }
    return true;
}

void StoredCounter::Increment(IKeyValueStore& store, const std::string& key, std::int32_t defaultValue) {
    std::int32_t count = 0;
    Increment(store, key, defaultValue, count);
}

}
