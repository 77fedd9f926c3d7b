#pragma once

#include "engine/core/Event.h"
#include "profile/IUserProfileRepository.h"
#include "profile/IUserProfileStorage.h"

#include <functional>
#include <memory>

namespace Profile::Impl {

/// Load and save routines over the profile storage, which must outlive it. Each routine continues when
/// its storage operation completes, so with the key-value storage it has finished when the call returns.
/// A failed save logs "Cant write profile data to disk " with the failure; a failed load logs
/// "Cant read profile data from disk " and writes nothing.
class UserProfileRepository final : public IUserProfileRepository {
public:
    /// Over `storage`, which must outlive the repository.
    explicit UserProfileRepository(IUserProfileStorage& storage);

    void LoadUserProfile() override;
    void SaveInventory(const std::shared_ptr<IUserInventory>& inventory) override;
    void SaveData(const std::shared_ptr<IUserData>& data) override;

private:
    void SaveOverStored(std::function<void(IUserProfile&)> replace);
    // Loads the stored profile and hands it to `then`; a failed read is logged and `then` not called.
    void WhenLoaded(std::function<void(std::shared_ptr<IUserProfile>)> then);
    void WhenDone(const engine::AsyncOperationPtr& operation, std::function<void()> then);

    IUserProfileStorage& _storage;
    engine::Connections pending;
};

}
