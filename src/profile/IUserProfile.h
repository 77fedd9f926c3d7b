/*
 * An interface over three shared parts that the profile storage takes apart when writing and puts
 * together when reading.
 */
#pragma once

#include "profile/IUserData.h"
#include "profile/IUserInventory.h"
#include "profile/IUserStats.h"

#include <memory>

namespace Profile {

/// The whole profile record in memory: data, stats and inventory, each replaceable.
class IUserProfile {
public:
    virtual ~IUserProfile() = default;

    virtual std::shared_ptr<IUserData> Data() const = 0;
    virtual void SetData(std::shared_ptr<IUserData> value) = 0;
    // PlayerPrefsStorage::Write does not look at the stats, while it refuses a profile whose data
    // or inventory is null.
    virtual std::shared_ptr<IUserStats> Stats() const = 0;
    virtual void SetStats(std::shared_ptr<IUserStats> value) = 0;
    virtual std::shared_ptr<IUserInventory> Inventory() const = 0;
    virtual void SetInventory(std::shared_ptr<IUserInventory> value) = 0;
};

}
