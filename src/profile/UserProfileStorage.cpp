/*
 * Passes saves and loads straight on and returns the storage's own operations, so callers see
 * completion and errors there.
 */
#include "profile/UserProfileStorage.h"

namespace Profile::Impl {

UserProfileStorage::UserProfileStorage(IPersistentStorage<std::shared_ptr<IUserProfile>>& storage)
    : _storage(storage) {}

engine::AsyncOperationPtr UserProfileStorage::Save(const std::shared_ptr<IUserProfile>& profile) {
    return _storage.Write(profile);
}

std::shared_ptr<ReadOperation<std::shared_ptr<IUserProfile>>> UserProfileStorage::Load() {
    return _storage.Read();
}

}
