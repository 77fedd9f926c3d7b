#include "shell/DataModelManager.h"

#include "common/ServiceLocator.h"
#include "profile/IUserProfileModel.h"

namespace Managers {

void DataModelManager::Awake() {
    _userModel = ServiceLocator::LazyDependency<Profile::IUserProfileModel>().Get();
    if (_userModel) {
        _userModel->Bind();
    }
}

void DataModelManager::OnDestroy() {
    // The model goes with the locator; only a model that is still registered can be disposed.
    if (_userModel && ServiceLocator::Instance() &&
        ServiceLocator::Instance()->Get<Profile::IUserProfileModel>() == _userModel) {
        _userModel->Dispose();
    }
    _userModel = nullptr;
}

}
