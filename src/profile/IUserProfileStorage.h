/*
 * An interface for saving and loading a profile in one piece, where the returned operation carries
 * the outcome and any loaded profile.
 */
#pragma once

#include "profile/IPersistentStorage.h"
#include "profile/IUserProfile.h"

#include <memory>

namespace Profile {

/// Saves and loads the whole profile.
class IUserProfileStorage {
public:
    virtual ~IUserProfileStorage() = default;

    virtual engine::AsyncOperationPtr Save(const std::shared_ptr<IUserProfile>& profile) = 0;
    virtual std::shared_ptr<ReadOperation<std::shared_ptr<IUserProfile>>> Load() = 0;
};

}
