#pragma once

#include <string>

namespace Profile {

/// The player's name and selected skin.
class IUserData {
public:
    virtual ~IUserData() = default;

    /// Display name; never stored.
    virtual const std::string& Name() const = 0;
    virtual void SetName(const std::string& value) = 0;
    /// The selected skin's `InventoryId`.
    virtual const std::string& SkinId() const = 0;
    virtual void SetSkinId(const std::string& value) = 0;
};

}
