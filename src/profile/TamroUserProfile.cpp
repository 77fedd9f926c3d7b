/*
 * Holds the three shared parts of an in-memory profile and renders the skin id and inventory as
 * diagnostic text, where missing parts are left blank.
 */
#include "profile/TamroUserProfile.h"

#include <utility>

namespace Profile::Impl {

TamroUserProfile::TamroUserProfile(std::shared_ptr<IUserData> data, std::shared_ptr<IUserInventory> inventory,
                                   std::shared_ptr<IUserStats> stats)
    : _data(std::move(data)), _inventory(std::move(inventory)), _stats(std::move(stats)) {}

std::string TamroUserProfile::ToString() const {
    std::string inventory;
    if (_inventory) {
        for (const auto& currency : _inventory->Currencies()) {
            // A null currency prints as "null", while a null item below leaves just its comma.
            inventory += (currency ? currency->ToString() : std::string("null")) + ",";
        }
        for (const auto& item : _inventory->Items()) {
            inventory += (item ? item->InventoryId() : std::string()) + ",";
        }
    }
    return "SkinId: " + (_data ? _data->SkinId() : std::string()) + ", Inventory: " + inventory;
}

}
