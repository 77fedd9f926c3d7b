#include "ui/AdsButton.h"

#include "ads/IRewardedAvailability.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Ui {

void AdsButton::Start() {
    Ads::IRewardedAvailability* ads = Ads::IRewardedAvailability::Current();
    if (ads) {
        availableConnection =
            ads->OnRewardedAvailable.Subscribe([this](bool isAvailable) { Tint(isAvailable); });
    }
    image = GetGameObject().GetComponent<engine::ui::Image>();
    Tint(ads && ads->IsRewardedVideoAvailable());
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
    availableConnection.Disconnect();
}

}
