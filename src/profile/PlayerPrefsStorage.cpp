/*
 * Turns a profile into four key-value entries and back. Write takes coins and keys from the
 * wallet, the skin from the data and the ids from the items, sets each entry in turn and commits
 * at the end. Read builds a new profile from the same entries, passing each id to the item
 * factory. Amounts are floats in memory but 32-bit integers in the store, and the item ids share
 * one comma-joined string.
 */
#include "profile/PlayerPrefsStorage.h"

#include "engine/core/Log.h"
#include "platform/IKeyValueStore.h"
#include "platform/KeyValueTransaction.h"
#include "platform/PlatformServices.h"
#include "profile/AdCurrency.h"
#include "profile/CoinCurrency.h"
#include "profile/CoinManager.h"
#include "profile/GameKeyManager.h"
#include "profile/KeyCurrency.h"
#include "profile/PlayerSkinManager.h"
#include "profile/TamroUserProfile.h"

#include <cmath>
#include <limits>

namespace Profile::Impl {

namespace {

// Compares the exact dynamic type, so a class derived from T would not match. The null test must
// come first, because typeid on a dereferenced null pointer to a polymorphic type throws.
template <typename T>
std::shared_ptr<ICurrency> FirstOfKind(const IUserInventory& inventory) {
    for (const auto& currency : inventory.Currencies()) {
        if (currency && typeid(*currency) == typeid(T)) {
            return currency;
        }
    }
    return nullptr;
}

// A count below zero cannot come from the game (wallets never go negative), so it is treated as
// damage and read as nothing rather than handed on.
float ReadCount(std::int32_t stored, const char* key) {
    if (stored < 0) {
        engine::Log::Error("Stored key \"{}\" holds {}, below zero; reading 0", key, stored);
        return 0.0f;
    }
    return static_cast<float>(stored);
}

// Returns an operation that is already complete; the default empty error is how Write reports
// success.
engine::AsyncOperationPtr Finished(std::string error = {}) {
    auto op = std::make_shared<engine::AsyncOperation>();
    op->Complete(std::move(error));
    return op;
}

}

// Drops the fraction, so 12.9 gives 12 and -0.5 gives 0. The limits are tested before the cast
// because converting an out-of-range floating value to an integer is undefined; infinities end at
// the limits too. The comparison is done in double, which holds both 32-bit limits exactly,
// whereas float would round the upper one.
std::int32_t PlayerPrefsStorage::TruncateAmount(float amount) {
    // NaN compares false with both limits and would otherwise reach the cast.
    if (std::isnan(amount)) {
        return 0;
    }
    const double truncated = std::trunc(static_cast<double>(amount));
    if (truncated >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (truncated <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(truncated);
}

// "a,,b" gives "a", "" and "b", and "a," gives "a" and "". After a trailing comma, start equals
// the string's length, which find and substr both accept, so the last piece is empty.
std::vector<std::string> PlayerPrefsStorage::SplitAtCommas(const std::string& stored) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = stored.find(',', start);
        pieces.push_back(
            stored.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            return pieces;
        }
        start = comma + 1;
    }
}

// ",,a,,b" gives "a", "" and "b". An empty string splits into one empty piece, which is dropped
// here, so an empty entry means no items rather than one item without an id.
std::vector<std::string> PlayerPrefsStorage::SplitInventoryIds(const std::string& stored) {
    std::vector<std::string> pieces = SplitAtCommas(stored);
    std::size_t firstId = 0;
    while (firstId < pieces.size() && pieces[firstId].empty()) {
        ++firstId;
    }
    pieces.erase(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(firstId));
    return pieces;
}

// The separator goes before each id but the first, so an empty id in the middle survives a round
// trip: "a", "" and "b" become "a,,b".
std::string PlayerPrefsStorage::JoinInventoryIds(const std::vector<std::string>& ids) {
    std::string joined;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) {
            joined += ',';
        }
        joined += ids[i];
    }
    return joined;
}

PlayerPrefsStorage::PlayerPrefsStorage(ItemFactory itemFactory) : makeItem(std::move(itemFactory)) {}

engine::AsyncOperationPtr PlayerPrefsStorage::Write(const std::shared_ptr<IUserProfile>& profile) {
    if (!profile || !profile->Inventory() || !profile->Data()) {
        return Finished("the profile to write has no inventory or no data");
    }
    const IUserInventory& inventory = *profile->Inventory();
    // The four entries are one profile: they reach the disk together.
    platform::KeyValueTransaction entries;

    // Each wallet kind is looked up just before its entry is set, so a missing KeyCurrency is
    // noticed only after the coins were handed to the store.
    const auto coins = FirstOfKind<CoinCurrency>(inventory);
    if (!coins) {
        return Finished("the profile's wallet has no CoinCurrency");
    }
    if (!Managers::CoinManager::SetPlayerCoinsCount(TruncateAmount(coins->Amount()))) {
        return Finished(std::string("the store refused \"") + Managers::CoinManager::PLAYER_COINS_COUNT +
                        "\"");
    }

    const auto keys = FirstOfKind<KeyCurrency>(inventory);
    if (!keys) {
        return Finished("the profile's wallet has no KeyCurrency");
    }
    if (!Managers::GameKeyManager::SetCurrentKeysCount(TruncateAmount(keys->Amount()))) {
        return Finished(std::string("the store refused \"") + Managers::GameKeyManager::CURRENT_KEYS_COUNT +
                        "\"");
    }

    if (!Managers::PlayerSkinManager::SetCurrentSkin(profile->Data()->SkinId())) {
        return Finished(std::string("the store refused \"") + Managers::PlayerSkinManager::CURRENT_SKIN +
                        "\"");
    }

    std::vector<std::string> ids;
    ids.reserve(inventory.Items().size());
    for (const auto& item : inventory.Items()) {
        // A null item still takes a place in the list, as an empty id.
        ids.push_back(item ? item->InventoryId() : std::string());
    }
    platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    if (!store || !store->SetString(PLAYER_INVENTORY_ITEMS, JoinInventoryIds(ids))) {
        return Finished(std::string("the store refused \"") + PLAYER_INVENTORY_ITEMS + "\"");
    }
    // Must stay after the last entry is set; each earlier return leaves without reaching this
    // commit.
    if (!entries.Commit()) {
        return Finished("the store could not commit the profile");
    }
    return Finished();
}

std::shared_ptr<ReadOperation<std::shared_ptr<IUserProfile>>> PlayerPrefsStorage::Read() {
    auto data = std::make_shared<TamroUserProfile::UserData>();
    data->SetName(PLAYER_NAME);
    data->SetSkinId(Managers::PlayerSkinManager::CurrentSkin());

    auto inventory = std::make_shared<TamroUserProfile::UserInventory>();
    auto coins = std::make_shared<CoinCurrency>();
    coins->SetAmount(
        ReadCount(Managers::CoinManager::PlayerCoinsCount(), Managers::CoinManager::PLAYER_COINS_COUNT));
    auto keys = std::make_shared<KeyCurrency>();
    keys->SetAmount(ReadCount(Managers::GameKeyManager::CurrentKeysCount(),
                              Managers::GameKeyManager::CURRENT_KEYS_COUNT));
    // Write fails without a coin and a key entry, so both are put in even at 0. The AdCurrency has
    // no stored entry and starts at 0.
    inventory->Currencies() = {coins, std::make_shared<AdCurrency>(), keys};

    std::string stored;
    if (platform::IKeyValueStore* store = platform::PlatformServices::Current().store) {
        stored = store->GetString(PLAYER_INVENTORY_ITEMS, "");
    } else {
        engine::Log::Error("No key-value store to read \"{}\" from; reading no items",
                           PLAYER_INVENTORY_ITEMS);
    }
    // Calling an empty std::function throws, so the ids are cleared to keep the loop below from
    // running.
    if (!makeItem) {
        engine::Log::Error("The profile storage has no way to make items; reading no items");
        stored.clear();
    }
    for (std::string& id : SplitInventoryIds(stored)) {
        inventory->Items().push_back(makeItem(std::move(id)));
    }

    auto profile =
        std::make_shared<TamroUserProfile>(data, inventory, std::make_shared<TamroUserProfile::UserStats>());
    // Read has no failing path: missing or unusable entries have become defaults by now, so the
    // operation succeeds with a complete profile.
    auto op = std::make_shared<ReadOperation<std::shared_ptr<IUserProfile>>>();
    op->Succeed(profile);
    return op;
}

}
