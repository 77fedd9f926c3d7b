#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "engine/ui/UiTypes.h"
#include "shop/IUnlockService.h"
#include "shop/TamroShopCategory.h"
#include "ui/BaseScreen.h"

#include <memory>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class Text;
}
namespace Profile {
class IUserProfileModel;
}
namespace Shop {
class IShop;
class IShopItem;
class TamroShopSettings;
}

namespace Ui {

class KeysView;
class ShopInventoryView;
class ShopListElement;
class SkinWindowDrawer;
class SwipeControllerV;

/// The shop screen: three swipeable pages of skins (coins, videos, keys) under a dancing preview of
/// the selected skin; owned skins are worn when picked, locked ones are previewed and bought for coins
/// or unlocked by a video, and a video buys extra coins. Made for one showing by the screen manager.
class ShopWindow : public BaseScreen {
public:
    /// Store key of the swipe hint: absent or 1 shows it, 0 (written on the first page change) never.
    static constexpr const char* SHOULD_SHOW_CATEGORY_GUID = "should_show_category_guid";
    static constexpr int SHOW_CATEGORY_GUID = 1;
    static constexpr int HIDE_CATEGORY_GUID = 0;
    /// Identifier of the panel's slides.
    static constexpr const char* REVEAL_ANIMATION_ID = "reveal_store_id";
    /// Names of the buttons; tile t of page p is named by `TileName(p, t)`.
    static constexpr const char* BACK_BUTTON = "ShopBackButton";
    static constexpr const char* BUY_COINS_BUTTON = "ShopBuyCoinsButton";
    static constexpr const char* COINS_UNLOCK_BUTTON = "ShopCoinsUnlockButton";
    static constexpr const char* AD_UNLOCK_BUTTON = "ShopAdUnlockButton";
    static constexpr const char* CATEGORY_GUIDE = "ShopCategoryGuide";
    /// The image showing the dancing preview.
    static constexpr const char* PREVIEW_IMAGE = "ShopPreview";
    static constexpr int PAGES = 3;
    static constexpr int TILES_PER_PAGE = 6;

    /// Raised by the back button.
    static inline engine::StaticEvent<ShopWindow> OnBackClicked;

    /// Builds the window under `parent`, inactive until shown.
    static ShopWindow& Create(engine::GameObject& parent);
    static std::string TileName(int page, int tile);

    void Show(std::any screenInfo) override;
    void Hide(std::function<void()> onComplete) override;
    engine::ui::Button* BackButton() const override { return backButton.Get(); }

    void OnBackButtonClicked();
    /// Buys the selected coin skin.
    void OnUnlockClicked();
    /// Extra coins for a video.
    void OnBuyForAds();
    /// Unlocks a random locked skin of the videos page by a video.
    void OnUnlockRandom();

    /// The previewed skin, the worn one as the window knows it, the page's category.
    const std::shared_ptr<Shop::IShopItem>& SelectedSkin() const { return _selectedSkin; }
    const std::shared_ptr<Shop::IShopItem>& CurrentSkin() const { return _currentSkin; }
    int SelectedCategory() const { return _selectedCategory; }
    /// The parts, for tests and the bot.
    SwipeControllerV* Pager() const { return _pager.Get(); }
    KeysView* Keys() const { return KeysUnlockSkin.Get(); }
    SkinWindowDrawer* Drawer() const { return _skinWindowDrawer.Get(); }
    ShopListElement* Tile(int page, int tile) const;
    bool IsGuideShown() const;

protected:
    void OnDestroy() override;

private:
    void Build();
    static void PopupLikePlace(engine::GameObject& object, const engine::Vector2& position);
    void SortGoods();
    void FillPages();
    void FillPage(const std::vector<engine::Ref<ShopListElement>>& tiles,
                  const std::vector<std::shared_ptr<Shop::IShopItem>>& items, float coins);
    void UnbindTiles();
    void UpdateCategoryUi();
    void UpdateButtons();
    void TintVideoButtons(bool available);
    void SelectSkin(const std::shared_ptr<Shop::IShopItem>& skin);
    Shop::UnlockCallback UnlockedCallback(const std::string& id, const char* currencyType);
    void OnPageChanged(int page);
    void SetGuide(bool shown);
    const std::vector<std::shared_ptr<Shop::IShopItem>>& CategoryList(int category) const;
    const std::vector<engine::Ref<ShopListElement>>& CategoryTiles(int category) const;
    ShopListElement* TileShowing(const std::string& id) const;
    float Coins() const;
    int KeysAmount() const;

    Shop::IShop* _shop = nullptr;
    Profile::IUserProfileModel* _userProfileModel = nullptr;
    std::shared_ptr<Shop::TamroShopSettings> tamroShopSettings;
    std::vector<std::shared_ptr<Shop::IShopItem>> _buyWithCoinsCategory;
    std::vector<std::shared_ptr<Shop::IShopItem>> _buyWithAdsCategory;
    std::vector<std::shared_ptr<Shop::IShopItem>> _buyWithKeysCategory;
    std::shared_ptr<Shop::IShopItem> _selectedSkin;
    std::shared_ptr<Shop::IShopItem> _currentSkin;
    int _selectedCategory = 0;
    std::vector<engine::Ref<ShopListElement>> _coinSkinViews;
    std::vector<engine::Ref<ShopListElement>> _adSkinViews;
    std::vector<engine::Ref<ShopListElement>> _keySkinViews;
    engine::Ref<SkinWindowDrawer> _skinWindowDrawer;
    engine::Ref<SwipeControllerV> _pager;
    engine::Ref<KeysView> KeysUnlockSkin;
    engine::Ref<engine::ui::Button> BuyCoins;
    engine::Ref<engine::ui::Button> CoinsUnlockSkin;
    engine::Ref<engine::ui::Button> AdUnlockSkin;
    engine::Ref<engine::ui::Button> backButton;
    engine::Ref<engine::GameObject> CategoryGuide;
    engine::Ref<engine::ui::Text> CategoryLabel;
    engine::Ref<engine::ui::Image> CategoryImage;
    engine::Ref<ShopInventoryView> inventoryView;
    std::vector<engine::ui::Color> CategoryColor;
    engine::ui::Color enabledButtonColor = engine::ui::Color::Hex(0xffffff);
    engine::ui::Color disabledButtonColor = engine::ui::Color::Hex(0x9aa3b0);
    float buyCoinsX = 0.0f;
    float centerX = 0.0f;
    float AnimationDuarion = 0.35f;
    float panelY = 0.0f;
    engine::Connections tileConnections;
    engine::Connections connections;
    bool built = false;
    bool pageHandlerOn = false;
};

}
