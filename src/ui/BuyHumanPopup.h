#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/Object.h"
#include "ui/BasePopup.h"

#include <memory>

namespace engine {
class Transform;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Text;
}
namespace Shop {
class IShop;
class IShopItem;
}

namespace Ui {

class SkinIcon;

/// Offers the cheapest affordable locked coin skin for its price; the player buys it (it is worn at
/// once) or goes on. Opened by the level manager only when such a skin exists.
class BuyHumanPopup : public BasePopup {
public:
    /// Store key prefix of how often a skin was offered (followed by its inventory id).
    static constexpr const char* HUMAN_BUY_TRY_COUNT = "human_buy_try_count_";
    /// Names of the buttons.
    static constexpr const char* BUY_BUTTON = "BuyHumanBuyButton";
    static constexpr const char* NEXT_BUTTON = "BuyHumanNextButton";

    /// Builds the popup under `parent`, inactive until shown.
    static BuyHumanPopup& Create(engine::Transform& parent);

    /// The skin to offer: among `shop`'s goods in catalogue order, the locked coin skins the wallet of
    /// `coins` can pay and not yet offered twice, the cheapest; the first one on ties. Null when none.
    static std::shared_ptr<Shop::IShopItem> ChooseSkin(const Shop::IShop& shop, float coins);

    /// The buy button: purchases the skin; on success hides, wears it and logs the purchase.
    void OnBuyClicked();
    /// The next button: logs the skip and hides.
    void OnNextClicked();
    /// The skin on offer, or null.
    const std::shared_ptr<Shop::IShopItem>& BouthItem() const { return bouthItem; }
    /// The icon of the skin on offer.
    SkinIcon* PersImage() const { return persImage.Get(); }

    /// Seconds before the next button can be pressed, and its fade-in.
    float delayForShow = 1.5f;
    AnimationInfo nextTextAnimationInfo;

    engine::ui::Button* BackButton() const override { return nextButton.Get(); }
    engine::ui::Button* PrimaryButton() const override { return buyButton.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Init();

    Shop::IShop* tamroShop = nullptr;
    std::shared_ptr<Shop::IShopItem> bouthItem;
    engine::Ref<engine::ui::Button> buyButton;
    engine::Ref<engine::ui::Button> nextButton;
    engine::Ref<engine::ui::CanvasGroup> nextGroup;
    engine::Ref<SkinIcon> persImage;
    engine::Ref<engine::ui::Text> priseText;
};

}
