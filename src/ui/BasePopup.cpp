/*
 * Takes a popup through a single showing. Show holds input, starts the animations and gives input
 * back after the longest one; Hide holds it again, waits in the same way, then destroys the object
 * and calls the requester. Show has to come first, because the flag it sets at its end is what
 * lets Hide proceed. The static helpers give derived popups the profile, the shop and purchase
 * logging.
 */
#include "ui/BasePopup.h"

#include "common/ServiceLocator.h"
#include "common/TouchManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "shop/IShop.h"
#include "ui/BaseAnimation.h"

#include <algorithm>

namespace Ui {

namespace {

// Treats anything up to a microsecond as no wait, so the caller finishes within the same call
// instead of scheduling a delayed one.
bool IsZeroTime(float seconds) {
    return seconds <= 1e-6f;
}

}

void BasePopup::Show(std::function<void()> callback) {
    hidedCallback = std::move(callback);
    TouchManager::DisableInput(*this);
    GetGameObject().SetActive(true);
    const float longest = BaseAnimation::ShowAll(animations);
    if (IsZeroTime(longest)) {
        TouchManager::EnableInput(*this);
    } else {
        // Unscaled, like the animations themselves: a popup may open while the game is paused.
        engine::Tweens::DelayedCall(
            longest, [self = engine::Ref<BasePopup>(this)] { TouchManager::EnableInput(*self); }, true)
            .SetId(*this);
    }
    isHideAvailable = true;
}

void BasePopup::Hide() {
    if (!isHideAvailable) {
        return;
    }
    // Cleared before the event is raised, so a listener that calls Hide again returns at the check
    // above and no second finish is scheduled.
    isHideAvailable = false;
    TouchManager::DisableInput(*this);
    OnPopupHide.Raise();
    const float longest = BaseAnimation::HideAll(animations);
    auto finish = [self = engine::Ref<BasePopup>(this)] {
        if (!self) {
            return;
        }
        TouchManager::EnableInput(*self);
        // Moved into a local before the object is destroyed, so the call below reads nothing from
        // the popup. The callback itself must not rely on the popup either.
        std::function<void()> callback = std::move(self->hidedCallback);
        self->hidedCallback = nullptr;
        engine::GameObject::Destroy(self->GetGameObject());
        if (callback) {
            callback();
        }
    };
    if (IsZeroTime(longest)) {
        finish();
    } else {
        // If the popup is destroyed before the wait ends, OnDestroy kills this call and the
        // requester's callback does not run.
        engine::Tweens::DelayedCall(longest, std::move(finish), true).SetId(*this);
    }
}

void BasePopup::AddAnimation(BaseAnimation& animation) {
    animations.emplace_back(&animation);
}

void BasePopup::FILL_ANIMATION_DEBUG() {
    animations.clear();
    for (BaseAnimation* animation : GetGameObject().GetComponentsInChildren<BaseAnimation>()) {
        animations.emplace_back(animation);
    }
}

void BasePopup::Bind(engine::ui::Button& button, std::function<void()> action) {
    connections += button.OnClick.Subscribe(std::move(action));
}

Profile::IUserProfileModel* BasePopup::ProfileModel() {
    const Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    Profile::IUserProfileModel* model = statistics ? statistics->UserProfileModel() : nullptr;
    if (!model) {
        engine::Log::Error("Popup: no profile model");
    }
    return model;
}

Shop::IShop* BasePopup::FindShop() {
    ServiceLocator* locator = ServiceLocator::Instance();
    Shop::IShop* shop = locator ? locator->Get<Shop::IShop>() : nullptr;
    if (!shop) {
        engine::Log::Error("Popup: no shop");
    }
    return shop;
}

void BasePopup::CloseShop(Shop::IShop*& shop) {
    ServiceLocator* locator = ServiceLocator::Instance();
    // The pointer is compared with the registered shop before it is used, so one that has gone
    // stale is dropped without being dereferenced.
    if (shop && locator && locator->Find<Shop::IShop>() == shop) {
        shop->Close();
    }
    shop = nullptr;
}

void BasePopup::LogCharacterBuy(const std::string& itemName, const std::string& currencyType,
                                const std::string& placement) {
    using Keys = Integration::AnalyticsKeys::KeyNames;
    Managers::AnalyticsManager::LogEvent(
        Integration::AnalyticsKeys::ParameterNames::CHARACTER_BUY,
        {{Keys::CHARACTER_NAME, itemName}, {Keys::CURRENCY_TYPE, currencyType}, {Keys::PLACEMENT, placement}},
        false);
}

// Covers a popup destroyed in the middle of an animation, when its hold is still in place. After a
// completed hide this is a second release for the same owner.
void BasePopup::OnDestroy() {
    engine::Tweens::Kill(*this);
    TouchManager::EnableInput(*this);
}

}
