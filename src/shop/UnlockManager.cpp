#include "shop/UnlockManager.h"

#include "engine/core/Log.h"
#include "platform/KeyValueTransaction.h"

#include <memory>
#include <utility>

namespace Shop::Impl {

UnlockManager::UnlockManager(Profile::IUserProfileModel& userProfileModel,
                             const std::vector<std::shared_ptr<IUnlockService>>& services)
    : _userProfileModel(userProfileModel), _services(services) {}

bool UnlockManager::IsLocked(const IGood& good) const {
    return !_userProfileModel.HasItem(good);
}

bool UnlockManager::Unlock(const std::shared_ptr<IGood>& good, UnlockCallback callback) {
    if (!good) {
        engine::Log::Error("Unlock asked for an item that is not in the shop's goods; refused");
        if (callback) {
            callback(false);
        }
        return false;
    }
    if (!IsLocked(*good)) {
        if (callback) {
            callback(true);
        }
        return true;
    }
    // Coins taken, the skin added and whatever the callback changes with them (the skin worn) reach
    // the disk together: a process killed half-way through a purchase loses all of it, never only
    // the coins.
    platform::KeyValueTransaction purchase;
    // A video-priced good hears false at once and the video's outcome later; only the first true
    // is the purchase.
    auto purchased = std::make_shared<bool>(false);
    UnlockCallback answer = [purchased, callback = std::move(callback)](bool success) {
        if (success && !*purchased) {
            *purchased = true;
            OnPurchased.Raise();
        }
        if (callback) {
            callback(success);
        }
    };
    for (const auto& service : _services) {
        if (service && service->Unlock(good, answer)) {
            return true;
        }
    }
    answer(false);
    return false;
}

}
