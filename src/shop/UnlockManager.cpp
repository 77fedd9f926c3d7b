#include "shop/UnlockManager.h"

#include "engine/core/Log.h"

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
    for (const auto& service : _services) {
        if (service && service->Unlock(good, callback)) {
            return true;
        }
    }
    if (callback) {
        callback(false);
    }
    return false;
}

}
