/*
 * Keeps the current profile in memory and applies wallet, item and skin changes to it. The profile
 * arrives through the repository's update event, which Bind subscribes to; until then reads give
 * empty results, and changes are logged and refused. A change edits the shared profile, hands the
 * affected part to the repository to save and raises an event for listeners.
 */
#include "profile/UserProfileModel.h"

#include "engine/core/Log.h"
#include "profile/PlayerSkinManager.h"

#include <cmath>

namespace Profile::Impl {

namespace {

// InventoryItems returns a reference, so the empty result needs an object that outlives the call.
const std::vector<std::shared_ptr<IInventoryItem>> NO_ITEMS;

}

UserProfileModel::UserProfileModel(IUserProfileRepository& repository) : _repository(repository) {}

bool UserProfileModel::HasProfile(const char* operation) const {
    // The stats part is not required, because no operation here uses it.
    if (_profile && _profile->Inventory() && _profile->Data()) {
        return true;
    }
    engine::Log::Error("User profile model: {} before the profile was loaded; refused", operation);
    return false;
}

std::shared_ptr<ICurrency> UserProfileModel::GetWalletOfKind(std::type_index kind) const {
    if (!_profile || !_profile->Inventory()) {
        return nullptr;
    }
    for (const auto& currency : _profile->Inventory()->Currencies()) {
        // Compares the exact dynamic type, so a class derived from the wanted kind does not match.
        // The first match wins.
        if (currency && std::type_index(typeid(*currency)) == kind) {
            return currency;
        }
    }
    return nullptr;
}

bool UserProfileModel::UpdateWalletOfKind(std::type_index kind, float amount) {
    if (!HasProfile("wallet update")) {
        return false;
    }
    const auto wallet = GetWalletOfKind(kind);
    if (!wallet) {
        engine::Log::Error("User profile model: no wallet of kind {} to update; refused", kind.name());
        return false;
    }
    const float sum = wallet->Amount() + amount;
    // A non-finite amount would be stored as garbage, so it is refused like a negative one.
    if (!std::isfinite(sum) || sum < 0.0f) {
        return false;
    }
    return SetWallet(kind, sum);
}

void UserProfileModel::ResetWalletOfKind(std::type_index kind) {
    if (!HasProfile("wallet reset")) {
        return;
    }
    if (!SetWallet(kind, 0.0f)) {
        engine::Log::Error("User profile model: no wallet of kind {} to reset", kind.name());
    }
}

bool UserProfileModel::SetWallet(std::type_index kind, float value) {
    const auto wallet = GetWalletOfKind(kind);
    if (!wallet) {
        return false;
    }
    auto& currencies = _profile->Inventory()->Currencies();
    // The local pointer keeps the wallet alive after its removal, so it can still be copied below.
    // The replacement goes to the end, which changes the order of the list.
    std::erase(currencies, wallet);
    auto replaced = wallet->Copy();
    replaced->SetAmount(value);
    currencies.push_back(replaced);
    _repository.SaveInventory(_profile->Inventory());
    OnWalletUpdated.Raise();
    return true;
}

void UserProfileModel::AddItem(std::shared_ptr<IInventoryItem> item) {
    if (!item) {
        engine::Log::Error("User profile model: no item to add; refused");
        return;
    }
    if (!HasProfile("item add")) {
        return;
    }
    // Duplicates are not checked: adding the same item twice lists it twice.
    _profile->Inventory()->Items().push_back(std::move(item));
    _repository.SaveInventory(_profile->Inventory());
    OnInventoryUpdated.Raise();
}

const std::vector<std::shared_ptr<IInventoryItem>>& UserProfileModel::InventoryItems() const {
    if (!_profile || !_profile->Inventory()) {
        return NO_ITEMS;
    }
    return _profile->Inventory()->Items();
}

bool UserProfileModel::HasItem(const IInventoryItem& item) const {
    const std::string& id = item.InventoryId();
    // The text may stand anywhere in the id, so "old_default" counts as owned without being in the
    // inventory.
    if (id.find(Managers::PlayerSkinManager::DEFAULT_SKIN_PREFIX) != std::string::npos) {
        return true;
    }
    for (const auto& owned : InventoryItems()) {
        if (owned && owned->InventoryId() == id) {
            return true;
        }
    }
    return allCharacterOpenSource ? allCharacterOpenSource() : false;
}

std::string UserProfileModel::CurrentSkinId() const {
    if (!_profile || !_profile->Data()) {
        return {};
    }
    return _profile->Data()->SkinId();
}

void UserProfileModel::SetCurrentSkinId(const std::string& value) {
    if (!HasProfile("skin change")) {
        return;
    }
    _profile->Data()->SetSkinId(value);
    // Listeners that read CurrentSkinId() already get the new id.
    OnSkinUpdated.Raise(value);
    _repository.SaveData(_profile->Data());
}

void UserProfileModel::Bind() {
    // Subscribes before loading, because the load may finish within the call and its event would
    // otherwise be missed.
    profileUpdatedConnection = _repository.onProfileUpdated.Subscribe(
        [this](const std::shared_ptr<IUserProfile>& profile) { _profile = profile; });
    _repository.LoadUserProfile();
}

void UserProfileModel::Dispose() {
    // Ends the updates but keeps the last profile, so reads still work.
    profileUpdatedConnection.Disconnect();
}

}
