#pragma once

#include "engine/core/Event.h"
#include "profile/IUserData.h"
#include "profile/IUserInventory.h"
#include "profile/IUserProfile.h"

#include <memory>

namespace Profile {

/// Loads the profile and saves its parts over a fresh copy of what is stored.
class IUserProfileRepository {
public:
    virtual ~IUserProfileRepository() = default;

    /// Raised with each loaded profile.
    engine::Event<const std::shared_ptr<IUserProfile>&> onProfileUpdated;

    /// Loads the profile and raises `onProfileUpdated` with it.
    virtual void LoadUserProfile() = 0;
    /// Rewrites the stored wallet and items from `inventory`, keeping the stored skin.
    virtual void SaveInventory(const std::shared_ptr<IUserInventory>& inventory) = 0;
    /// Rewrites the stored skin from `data`, keeping the stored wallet and items.
    virtual void SaveData(const std::shared_ptr<IUserData>& data) = 0;
};

}
