#pragma once

#include "engine/core/Event.h"
#include "profile/IUserProfile.h"
#include "profile/IUserProfileModel.h"
#include "profile/IUserProfileRepository.h"

#include <functional>
#include <memory>

namespace Profile::Impl {

/// The profile the game reads and changes, over the repository (which must outlive it). Wallet and
/// item changes are saved, then raised; a skin change is raised, then saved.
class UserProfileModel final : public IUserProfileModel {
public:
    /// Over `repository`; holds no profile until `Bind()`.
    explicit UserProfileModel(IUserProfileRepository& repository);

    std::shared_ptr<ICurrency> GetWalletOfKind(std::type_index kind) const override;
    bool UpdateWalletOfKind(std::type_index kind, float amount) override;
    void ResetWalletOfKind(std::type_index kind) override;
    void AddItem(std::shared_ptr<IInventoryItem> item) override;
    const std::vector<std::shared_ptr<IInventoryItem>>& InventoryItems() const override;
    bool HasItem(const IInventoryItem& item) const override;
    std::string CurrentSkinId() const override;
    void SetCurrentSkinId(const std::string& value) override;
    void Bind() override;
    void Dispose() override;

    /// Sets where `HasItem` reads the all-characters-open debug switch from (the statistics manager
    /// sets it); without one the switch reads false.
    static void SetAllCharacterOpenSource(std::function<bool()> source) {
        allCharacterOpenSource = std::move(source);
    }

private:
    bool SetWallet(std::type_index kind, float value);
    bool HasProfile(const char* operation) const;

    static inline std::function<bool()> allCharacterOpenSource;

    IUserProfileRepository& _repository;
    std::shared_ptr<IUserProfile> _profile;
    engine::Connection profileUpdatedConnection;
};

}
