/*
 * Keeps the key count as one integer entry of the platform's key-value store, fetching the current
 * store on each call instead of holding on to it.
 */
#include "profile/GameKeyManager.h"

#include "engine/core/Log.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"

namespace Managers {

std::int32_t GameKeyManager::CurrentKeysCount() {
    platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    if (!store) {
        engine::Log::Error("No key-value store to read \"{}\" from; reading 0", CURRENT_KEYS_COUNT);
        return 0;
    }
    return store->GetInt(CURRENT_KEYS_COUNT, 0);
}

bool GameKeyManager::SetCurrentKeysCount(std::int32_t value) {
    platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    if (!store) {
        engine::Log::Error("No key-value store to write \"{}\" to", CURRENT_KEYS_COUNT);
        return false;
    }
    // The value goes in unchecked; a negative count is caught only when PlayerPrefsStorage reads
    // it back.
    return store->SetInt(CURRENT_KEYS_COUNT, value);
}

}
