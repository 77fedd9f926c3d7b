#pragma once

#include "profile/IPersistentStorage.h"
#include "profile/IUserProfileStorage.h"

#include <memory>

namespace Profile::Impl {

/// Forwards saves and loads to the persistent storage, which must outlive it.
class UserProfileStorage final : public IUserProfileStorage {
public:
    /// Over `storage`, which must outlive this layer.
    explicit UserProfileStorage(IPersistentStorage<std::shared_ptr<IUserProfile>>& storage);

    engine::AsyncOperationPtr Save(const std::shared_ptr<IUserProfile>& profile) override;
    std::shared_ptr<ReadOperation<std::shared_ptr<IUserProfile>>> Load() override;

private:
    IPersistentStorage<std::shared_ptr<IUserProfile>>& _storage;
};

}
