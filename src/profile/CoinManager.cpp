/*
 * Keeps the coin count as one integer entry of the platform's key-value store, which is looked up
 * again on each call, so no count is cached here.
 */
#include "profile/CoinManager.h"

#include "engine/core/Log.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"

namespace Managers {

std::int32_t CoinManager::PlayerCoinsCount() {
    platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    // Without a store the caller gets the same 0 as for an absent entry.
    if (!store) {
        engine::Log::Error("No key-value store to read \"{}\" from; reading 0", PLAYER_COINS_COUNT);
        return 0;
    }
    return store->GetInt(PLAYER_COINS_COUNT, 0);
}

bool CoinManager::SetPlayerCoinsCount(std::int32_t value) {
    platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    if (!store) {
        engine::Log::Error("No key-value store to write \"{}\" to", PLAYER_COINS_COUNT);
        return false;
    }
    return store->SetInt(PLAYER_COINS_COUNT, value);
}

}
