#pragma once

#include "engine/core/StaticEvent.h"
#include "profile/IUserProfileModel.h"
#include "shop/IUnlockManager.h"

#include <memory>
#include <vector>

namespace Shop::Impl {

/// Offers a locked good to the unlock services in order until one handles it. The model and the
/// services must outlive it.
class UnlockManager final : public IUnlockManager {
public:
    /// Raised once per locked good a service unlocked and answered true for (coins paid, a video
    /// watched), before that answer reaches the caller. Key-priced goods are won, not bought: their
    /// service answers no one, so they raise nothing.
    static inline engine::StaticEvent<UnlockManager> OnPurchased;

    /// `services` in the order they are offered a good (coins, ads, keys).
    UnlockManager(Profile::IUserProfileModel& userProfileModel,
                  const std::vector<std::shared_ptr<IUnlockService>>& services);

    /// The negation of the model's `HasItem`.
    bool IsLocked(const IGood& good) const override;
    /// An owned good: `callback(true)` and true. Otherwise true when a service handled it (the service
    /// answers `callback`), or `callback(false)` and false when none did. No good: logged, `callback(false)`.
    bool Unlock(const std::shared_ptr<IGood>& good, UnlockCallback callback) override;

private:
    Profile::IUserProfileModel& _userProfileModel;
    const std::vector<std::shared_ptr<IUnlockService>>& _services;
};

}
