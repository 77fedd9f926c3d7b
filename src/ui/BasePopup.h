#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "levels/PopupType.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
}
namespace Profile {
class IUserProfileModel;
}
namespace Shop {
class IShop;
}

namespace Ui {

class BaseAnimation;

/// Common base of the modal popups: plays the popup's show and hide animations, holds the touch input
/// while they play, and calls the requester back once the popup is gone. A popup is created for one
/// showing and destroyed at the end of its hide. Main thread only.
class BasePopup : public engine::Component {
public:
    /// Raised when any popup starts hiding.
    static inline engine::StaticEvent<BasePopup> OnPopupHide;

    /// Which popup this is.
    ::PopupType GetPopupType() const { return popupType; }
    void SetPopupType(::PopupType value) { popupType = value; }

    /// Activates the popup and plays every show animation; input is held until the longest one ends.
    /// `hidedCallback` (may be empty) runs once, after the popup has hidden.
    virtual void Show(std::function<void()> hidedCallback);
    /// Plays the hide animations, then releases input, runs the callback and destroys the popup. Does
    /// nothing before `Show` and once a hide has started, so a second press of a closing button is
    /// ignored.
    virtual void Hide();

    /// Appends an animation played on show and hide, in the order added.
    void AddAnimation(BaseAnimation& animation);
    /// Editing aid: fills the animations from the popup and its children.
    void FILL_ANIMATION_DEBUG();
    /// True between the end of `Show` and the start of `Hide`.
    bool IsHideAvailable() const { return isHideAvailable; }
    /// The button the back key (Escape, controller B) presses: the popup's close choice, or null.
    virtual engine::ui::Button* BackButton() const { return nullptr; }
    /// The button the confirm key (Enter, Space, controller A) presses: the main action, or null.
    virtual engine::ui::Button* PrimaryButton() const { return nullptr; }

protected:
    /// Runs `action` on every click of `button` while the popup lives.
    void Bind(engine::ui::Button& button, std::function<void()> action);

    /// The player's profile model, or null (logged) outside a game scene.
    static Profile::IUserProfileModel* ProfileModel();
    /// The registered shop, or null (logged).
    static Shop::IShop* FindShop();
    /// Closes `shop` (opened by the popup) when the registry still holds it, and forgets it: a popup
    /// torn down after the services must not touch them.
    static void CloseShop(Shop::IShop*& shop);
    /// Logs "CHARACTER_BUY" for `itemName` paid in `currencyType` from `placement`.
    static void LogCharacterBuy(const std::string& itemName, const std::string& currencyType,
                                const std::string& placement);

    /// Subscriptions that end with the popup.
    engine::Connections connections;

    /// Kills the popup's tweens and gives back its input hold.
    void OnDestroy() override;

private:
    ::PopupType popupType = ::PopupType::GameKey;
    std::vector<engine::Ref<BaseAnimation>> animations;
    std::function<void()> hidedCallback;
    bool isHideAvailable = false;
};

}
