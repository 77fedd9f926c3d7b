#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <string>

namespace Shop {

/// Who asked for a rewarded video, by identity only: it holds no pointer, so it stays safe to keep
/// after the requester is destroyed. An engine object is known by its slot and generation (a later
/// object in the same slot is someone else), a good by its inventory id; the empty requester is
/// "nobody", itself one identity.
class RewardedRequester {
public:
    /// Nobody.
    RewardedRequester() = default;
    /// The engine object `object` (a button, a popup).
    static RewardedRequester Of(const engine::Object& object) {
        return RewardedRequester("object:" + std::to_string(object.Slot()) + ":" +
                                 std::to_string(object.Generation()));
    }
    /// The engine object `object`, or nobody for null.
    static RewardedRequester Of(const engine::Object* object) {
        return object ? Of(*object) : RewardedRequester();
    }
    /// A request token of a caller that has no object of its own; a new serial is a new requester.
    static RewardedRequester Token(const std::string& owner, std::uint64_t serial) {
        return RewardedRequester("token:" + owner + ":" + std::to_string(serial));
    }
    /// The good with the inventory id `inventoryId`.
    static RewardedRequester Good(const std::string& inventoryId) {
        return RewardedRequester("good:" + inventoryId);
    }

    /// The identity as text; equal texts are the same requester.
    const std::string& Key() const { return key; }
    /// True for nobody.
    bool IsNobody() const { return key.empty(); }
    bool operator==(const RewardedRequester& other) const = default;

private:
    explicit RewardedRequester(std::string identity) : key(std::move(identity)) {}

    std::string key;
};

}
