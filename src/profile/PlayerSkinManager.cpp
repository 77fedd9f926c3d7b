/*
 * Reads and writes the selected skin id as one string entry of the platform's key-value store,
 * looking the store up on every call. Without a store, a read gives the default id.
 */
#include "profile/PlayerSkinManager.h"

#include "engine/core/Log.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"

namespace Managers {

std::string PlayerSkinManager::CurrentSkin() {
    platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    if (!store) {
        engine::Log::Error("No key-value store to read \"{}\" from; reading \"{}\"", CURRENT_SKIN,
                           DEFAULT_SKIN);
        return DEFAULT_SKIN;
    }
    return store->GetString(CURRENT_SKIN, DEFAULT_SKIN);
}

bool PlayerSkinManager::SetCurrentSkin(const std::string& value) {
    platform::IKeyValueStore* store = platform::PlatformServices::Current().store;
    if (!store) {
        engine::Log::Error("No key-value store to write \"{}\" to", CURRENT_SKIN);
        return false;
    }
    // The store's own result is passed on, so false can also mean that the write itself failed.
    return store->SetString(CURRENT_SKIN, value);
}

}
