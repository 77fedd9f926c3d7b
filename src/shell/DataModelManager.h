#pragma once

#include "engine/core/Component.h"

namespace Profile {
class IUserProfileModel;
}

namespace Managers {

/// Binds the registry's profile model (loading the profile) when it wakes and disposes it when
/// destroyed. The service locator must exist before it.
class DataModelManager final : public engine::Component {
public:
    /// The bound model, or nullptr when there was no locator or no model (logged).
    Profile::IUserProfileModel* UserModel() const { return _userModel; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Profile::IUserProfileModel* _userModel = nullptr;
};

}
