/*
 * Loads the stored profile for listeners and saves single parts of it. A save reads the stored
 * profile afresh, replaces one part and writes the whole back, so the other parts keep their
 * stored values. Operations may finish at once or later, and WhenDone handles both.
 */
#include "profile/UserProfileRepository.h"

#include "engine/core/Log.h"

#include <utility>

namespace Profile::Impl {

UserProfileRepository::UserProfileRepository(IUserProfileStorage& storage) : _storage(storage) {}

void UserProfileRepository::WhenDone(const engine::AsyncOperationPtr& operation, std::function<void()> then) {
    // A finished operation is handled within the call; only one still running needs a
    // subscription.
    if (operation->IsDone()) {
        then();
        return;
    }
    pending += operation->Completed.Subscribe(std::move(then));
}

void UserProfileRepository::WhenLoaded(std::function<void(std::shared_ptr<IUserProfile>)> then) {
    auto load = _storage.Load();
    // The callback may be held by the operation's own event, where a strong pointer would keep the
    // operation alive in a cycle.
    std::weak_ptr<ReadOperation<std::shared_ptr<IUserProfile>>> weak = load;
    WhenDone(load, [weak, then = std::move(then)] {
        auto done = weak.lock();
        if (!done) {
            return;
        }
        // A read without an error but also without a profile counts as failed, and the logged
        // error text is then empty.
        if (!done->Error().empty() || !done->Result()) {
            engine::Log::Error("Cant read profile data from disk {}", done->Error());
            return;
        }
        then(done->Result());
    });
}

void UserProfileRepository::LoadUserProfile() {
    WhenLoaded([this](std::shared_ptr<IUserProfile> profile) { onProfileUpdated.Raise(std::move(profile)); });
}

// Without a fresh copy of what is stored there is nothing safe to write over, so a failed read
// writes nothing.
void UserProfileRepository::SaveOverStored(std::function<void(IUserProfile&)> replace) {
    WhenLoaded([this, replace = std::move(replace)](std::shared_ptr<IUserProfile> fresh) {
        replace(*fresh);
        engine::AsyncOperationPtr save = _storage.Save(fresh);
        std::weak_ptr<engine::AsyncOperation> weakSave = save;
        WhenDone(save, [weakSave] {
            auto saved = weakSave.lock();
            if (saved && !saved->Error().empty()) {
                engine::Log::Error("Cant write profile data to disk {}", saved->Error());
            }
        });
    });
}

void UserProfileRepository::SaveInventory(const std::shared_ptr<IUserInventory>& inventory) {
    // The captured pointer keeps the inventory alive until the read has finished.
    SaveOverStored([inventory](IUserProfile& profile) { profile.SetInventory(inventory); });
}

void UserProfileRepository::SaveData(const std::shared_ptr<IUserData>& data) {
    SaveOverStored([data](IUserProfile& profile) { profile.SetData(data); });
}

}
