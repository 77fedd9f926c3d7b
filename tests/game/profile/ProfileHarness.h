#pragma once

#include "engine/core/Log.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "profile/PlayerPrefsStorage.h"
#include "profile/UserProfileModel.h"
#include "profile/UserProfileRepository.h"
#include "profile/UserProfileStorage.h"
#include "shop/TamroShopItem.h"
#include "support/LogCapture.h"

#include <string>
#include <vector>

namespace testing_profile {

/// Collects log lines while alive and keeps them off the console.
class LogCapture : public test_support::LogCapture {
public:
    /// True when some error line contains `text`.
    bool HasError(const std::string& text) const {
        for (const auto& line : errors) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

/// An in-memory store installed as the process's store, with the four profile layers over it.
class ProfileHarness {
public:
    ProfileHarness() : previousStore(platform::PlatformServices::Current().store) {
        platform::PlatformServices::Current().store = &store;
    }
    ~ProfileHarness() { platform::PlatformServices::Current().store = previousStore; }
    ProfileHarness(const ProfileHarness&) = delete;
    ProfileHarness& operator=(const ProfileHarness&) = delete;

    /// The stored integer of `key`, or -999 when absent or not an integer.
    int StoredInt(const std::string& key) const {
        const auto* v = store.Find(key);
        const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
        return i ? *i : -999;
    }
    /// The stored string of `key`, or "<absent>".
    std::string StoredString(const std::string& key) const {
        const auto* v = store.Find(key);
        const auto* s = v ? std::get_if<std::string>(v) : nullptr;
        return s ? *s : std::string("<absent>");
    }

    LogCapture log;
    platform::MemoryKeyValueStore store;
    platform::IKeyValueStore* previousStore;
    Profile::Impl::PlayerPrefsStorage prefs{[](std::string id) -> std::shared_ptr<Profile::IInventoryItem> {
        return Shop::Impl::TamroShopItem::Builder().SetInventoryId(std::move(id)).Build();
    }};
    Profile::Impl::UserProfileStorage storage{prefs};
    Profile::Impl::UserProfileRepository repository{storage};
    Profile::Impl::UserProfileModel model{repository};
};

}
