#pragma once

#include "profile/IUserProfile.h"

#include <memory>
#include <string>
#include <vector>

namespace Profile::Impl {

/// The in-memory profile record; it is never stored as a whole.
class TamroUserProfile final : public IUserProfile {
public:
    /// Plain holder of the name and the selected skin.
    class UserData final : public IUserData {
    public:
        const std::string& Name() const override { return name; }
        void SetName(const std::string& v) override { name = v; }
        const std::string& SkinId() const override { return skinId; }
        void SetSkinId(const std::string& v) override { skinId = v; }

    private:
        std::string name;
        std::string skinId;
    };

    /// Plain holder of the wallet and the owned items.
    class UserInventory final : public IUserInventory {
    public:
        std::vector<std::shared_ptr<ICurrency>>& Currencies() override { return currencies; }
        const std::vector<std::shared_ptr<ICurrency>>& Currencies() const override { return currencies; }
        std::vector<std::shared_ptr<IInventoryItem>>& Items() override { return items; }
        const std::vector<std::shared_ptr<IInventoryItem>>& Items() const override { return items; }

    private:
        std::vector<std::shared_ptr<ICurrency>> currencies;
        std::vector<std::shared_ptr<IInventoryItem>> items;
    };

    /// Plain holder of the score.
    class UserStats final : public IUserStats {
    public:
        std::int64_t TotalScore() const override { return totalScore; }
        void SetTotalScore(std::int64_t v) override { totalScore = v; }

    private:
        std::int64_t totalScore = 0;
    };

    /// Holds the three parts as given (shared, not copied).
    TamroUserProfile(std::shared_ptr<IUserData> data, std::shared_ptr<IUserInventory> inventory,
                     std::shared_ptr<IUserStats> stats);

    std::shared_ptr<IUserData> Data() const override { return _data; }
    void SetData(std::shared_ptr<IUserData> v) override { _data = std::move(v); }
    std::shared_ptr<IUserStats> Stats() const override { return _stats; }
    void SetStats(std::shared_ptr<IUserStats> v) override { _stats = std::move(v); }
    std::shared_ptr<IUserInventory> Inventory() const override { return _inventory; }
    void SetInventory(std::shared_ptr<IUserInventory> v) override { _inventory = std::move(v); }

    /// Diagnostic text "SkinId: <id>, Inventory: <currency>,...<item id>,...".
    std::string ToString() const;

private:
    std::shared_ptr<IUserData> _data;
    std::shared_ptr<IUserInventory> _inventory;
    std::shared_ptr<IUserStats> _stats;
};

}
