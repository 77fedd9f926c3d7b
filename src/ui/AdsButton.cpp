/*
 * Tints the button, and its text if set, by whether a rewarded video is available. `Start`
 * subscribes to changes and applies the current state once; later events go through `Tint`.
 */
#include "ui/AdsButton.h"

#include "ads/AdvertisingManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Ui {

void AdsButton::Start() {
    availableConnection = Managers::AdvertisingManager::OnRewardedAvailable.Subscribe(
        [this](bool isAvailable) { Tint(isAvailable); });
    image = GetGameObject().GetComponent<engine::ui::Image>();
    const Managers::AdvertisingManager* ads = Managers::AdvertisingManager::Instance();
    // The image must be fetched before this call, or it would miss the first tint. Without a
    // manager the button starts grey.
    Tint(ads && ads->isRewardedAvailable);
}

void AdsButton::Tint(bool isAvailable) {
    const engine::ui::Color c = isAvailable ? normalColor : noAdsColor;
    if (image) {
        image->SetTint(c);
    }
    if (textOnButton) {
        textOnButton->SetTint(c);
    }
}

engine::ui::Color AdsButton::CurrentTint() const {
    return image ? image->Tint() : normalColor;
}

void AdsButton::OnDestroy() {
    // The subscribed lambda holds `this`, so it must not outlive the component.
    availableConnection.Disconnect();
}

}
