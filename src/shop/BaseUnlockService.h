#pragma once

#include "profile/IUserProfileModel.h"
#include "shop/IUnlockService.h"

#include <memory>

namespace Shop::Impl {

/// The common part of the unlock services: the profile model (which must outlive the service) and
/// adding the unlocked good to it.
class BaseUnlockService : public IUnlockService {
public:
    /// Adds unlocked goods to `userProfileModel`.
    explicit BaseUnlockService(Profile::IUserProfileModel& userProfileModel)
        : _userProfileModel(userProfileModel) {}

    /// The profile the unlocked goods go to.
    Profile::IUserProfileModel& UserProfileModel() const { return _userProfileModel; }
    /// The owned item that stands for `good`.
    virtual std::shared_ptr<Profile::IInventoryItem>
    ConvertGoodToInventory(const std::shared_ptr<IGood>& good) = 0;

protected:
    /// Adds `good` to the profile's items (saved and raised by the model).
    void UnlockInternal(const std::shared_ptr<IGood>& good) {
        _userProfileModel.AddItem(ConvertGoodToInventory(good));
    }

private:
    Profile::IUserProfileModel& _userProfileModel;
};

}
