#pragma once

#include "engine/core/Event.h"
#include "profile/ICurrency.h"
#include "profile/IInventoryItem.h"
#include "profile/IUserData.h"
#include "profile/IUserStats.h"

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Profile {

/// The player's profile as the game uses it: wallets by currency kind, owned items and the selected
/// skin. Every change is saved to the store at once and raised as an event. Holds no profile until
/// `Bind()`; before that the wallet and item calls refuse with an error logged. Main thread only.
class IUserProfileModel {
public:
    virtual ~IUserProfileModel() = default;

    /// Never raised by the model's own operations.
    engine::Event<const IUserData&> OnDataUpdated;
    /// Never raised by the model's own operations.
    engine::Event<const IUserStats&> OnStatsUpdated;
    /// Raised after an item was added and saved.
    engine::Event<> OnInventoryUpdated;
    /// Raised after a wallet changed and was saved.
    engine::Event<> OnWalletUpdated;
    /// Raised with the new id whenever `SetCurrentSkinId` is called (also with the id already selected),
    /// before the skin is saved.
    engine::Event<const std::string&> OnSkinUpdated;

    /// The first wallet entry of kind `T` (`CoinCurrency`, `AdCurrency`, `KeyCurrency`), or nullptr.
    template <typename T>
    std::shared_ptr<ICurrency> GetWallet() const {
        return GetWalletOfKind(std::type_index(typeid(T)));
    }
    /// Adds the signed `amount` to the wallet of kind `T`; false (nothing changed, saved or raised) when
    /// the result would be below 0 or there is no such wallet. A result of exactly 0 is accepted.
    template <typename T>
    bool UpdateWallet(float amount) {
        return UpdateWalletOfKind(std::type_index(typeid(T)), amount);
    }
    /// Sets the wallet of kind `T` to 0 (saved and raised like any change).
    template <typename T>
    void ResetWallet() {
        ResetWalletOfKind(std::type_index(typeid(T)));
    }

    /// The kind-keyed forms behind `GetWallet`, `UpdateWallet` and `ResetWallet`.
    virtual std::shared_ptr<ICurrency> GetWalletOfKind(std::type_index kind) const = 0;
    virtual bool UpdateWalletOfKind(std::type_index kind, float amount) = 0;
    virtual void ResetWalletOfKind(std::type_index kind) = 0;

    /// Appends an owned item (duplicates are kept), saves, then raises `OnInventoryUpdated`.
    virtual void AddItem(std::shared_ptr<IInventoryItem> item) = 0;
    /// The live list of owned items (empty before `Bind()`).
    virtual const std::vector<std::shared_ptr<IInventoryItem>>& InventoryItems() const = 0;
    /// True when the id contains "default", when an owned item has the same id, or when the
    /// all-characters-open debug switch is on.
    virtual bool HasItem(const IInventoryItem& item) const = 0;
    /// The selected skin's id (empty before `Bind()`).
    virtual std::string CurrentSkinId() const = 0;
    /// Selects a skin: sets it, raises `OnSkinUpdated`, then saves.
    virtual void SetCurrentSkinId(const std::string& value) = 0;
    /// Subscribes to the repository and loads the profile; the profile is held when this returns.
    virtual void Bind() = 0;
    /// Unsubscribes from the repository.
    virtual void Dispose() = 0;
};

}
