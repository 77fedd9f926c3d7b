/*
 * Runs the skin shop screen: three swipeable pages of tiles, a dancing preview and the buttons
 * that unlock skins for coins or videos. Show builds the interface on first use, opens the shop,
 * sorts its goods by category, fills the tiles and slides the panel in; Hide stores the worn skin,
 * closes the shop and slides the panel out. _currentSkin is the worn skin and _selectedSkin the
 * previewed one, which may be locked. Tile taps, page turns, wallet changes and finished purchases
 * change this state and then refresh the title and buttons. Tweens and purchase callbacks hold the
 * window through a Ref, since they may end after it is gone.
 */
#include "ui/ShopWindow.h"

#include "ads/AdvertisingManager.h"
#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "common/ServiceLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RandomStream.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "profile/CoinCurrency.h"
#include "profile/ICurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/KeyCurrency.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "shell/AvailableItemsHighlightManager.h"
#include "shop/IRewardedVideoSource.h"
#include "shop/IShop.h"
#include "shop/IShopItem.h"
#include "shop/RewardedRequester.h"
#include "shop/TamroShopSettings.h"
#include "ui/KeysView.h"
#include "ui/ScreenStyle.h"
#include "ui/ShopInventoryView.h"
#include "ui/ShopListElement.h"
#include "ui/SkinWindowDrawer.h"
#include "ui/SwipeControllerV.h"

#include <algorithm>

namespace Ui {

using engine::Vector2;
using engine::Vector3;
using engine::ui::Color;
using engine::ui::UiFactory;
using Message = Integration::AnalyticsKeys::Message;

namespace {

// The video unlock's own sequence, so a visit to the shop moves no other draw of a seeded run.
engine::RandomStream unlockRandom("shop video unlock");

constexpr float PAGE_WIDTH = 1080.0f;
// Three columns with gaps of 40 take 3 * 280 + 2 * 40 = 920 units, which leaves 80 free on each
// side of a 1080 page.
constexpr float TILE_SIZE = 280.0f;
// The panel's pivot is at its bottom edge, so heights written as PANEL_HEIGHT minus something are
// distances down from its top: the button row at PANEL_HEIGHT - 1000 is 150 above the bottom.
constexpr float PANEL_HEIGHT = 1150.0f;
// The pager clips its pages: tall enough for the tiles' shadows below the lower row.
constexpr float PAGER_HEIGHT = 780.0f;
const Vector2 PREVIEW_SIZE(640.0f, 660.0f);
// The preview's camera sees the figure's feet this far above the bottom of its picture.
constexpr float PREVIEW_FEET = 96.0f;
// Height of the podium's centre above the middle of the screen.
constexpr float STAGE_Y = 360.0f;
constexpr float BACKDROP_ALPHA = 0.72f;
// Titles by category id, which is also the page index; UpdateCategoryUi falls back on them when
// the settings are absent or give an empty name.
constexpr const char* CATEGORY_NAMES[] = {"COINS", "VIDEOS", "KEYS"};

// May be null, so both callers check: Show then displays the swipe hint, and OnPageChanged does
// not store that it was seen.
platform::IKeyValueStore* Store() {
    return platform::PlatformServices::Current().store;
}

void LogBuy(const std::string& name, const char* currency) {
    using Keys = Integration::AnalyticsKeys::KeyNames;
    Managers::AnalyticsManager::LogEvent(Integration::AnalyticsKeys::ParameterNames::CHARACTER_BUY,
                                         {{Keys::CHARACTER_NAME, name},
                                          {Keys::CURRENCY_TYPE, currency},
                                          {Keys::PLACEMENT, Message::PLACEMENT_SHOP_SCREEN}},
                                         false);
}

}

// Page 1, tile 4 gives "ShopTile1_4"; both numbers count from zero.
std::string ShopWindow::TileName(int page, int tile) {
    return "ShopTile" + std::to_string(page) + "_" + std::to_string(tile);
}

// The root stays inactive and empty here. Building the interface and loading the settings wait for
// the first Show, so a shop that is not opened costs little.
ShopWindow& ShopWindow::Create(engine::GameObject& parent) {
    engine::GameObject& root = ScreenStyle::Root(parent, "ShopWindow");
    root.SetActive(false);
    return root.AddComponent<ShopWindow>();
}

// Creates the whole interface once, guarded by the built flag in Show. It only lays things out and
// binds buttons; no goods or profile are read, so the tiles stay hidden until FillPages.
void ShopWindow::Build() {
    built = true;
    engine::GameObject& root = GetGameObject();
    // In category order: coins, videos, keys. UpdateCategoryUi indexes this by category.
    CategoryColor = {Color::Hex(0xffb300), Color::Hex(0x8e5cf7), Color::Hex(0x29b6f6)};
    // Users of the settings test them for null: without them the titles come from CATEGORY_NAMES
    // and a coin video pays 0.
    tamroShopSettings = Shop::TamroShopSettings::LoadFile(Shop::TamroShopSettings::DefaultPath());

    // The shop dims the game behind it, so the lit stage and the figure on it read at a glance.
    engine::ui::Image& backdrop = UiFactory::Fill(root, "ShopBackdrop", Color::Hex(0x14203a, BACKDROP_ALPHA));
    backdrop.SetRaycastTarget(false);
    ScreenStyle::FadeIn(*this, backdrop.GetGameObject(), AnimationDuarion, BACKDROP_ALPHA);
    // The preview's stage: a soft spotlight on a round podium where the dancing skin is drawn.
    engine::GameObject& glowObject = UiFactory::Element(root, "ShopSpotlight", Vector2(520.0f, 600.0f));
    glowObject.GetTransform().SetLocalPosition(Vector3(0.0f, STAGE_Y + 230.0f, 0.0f));
    engine::ui::Image& glow = glowObject.AddComponent<engine::ui::Image>();
    glow.SetShape(engine::ui::Image::Shape::Circle);
    // The circle itself is fully transparent; what shows is its wide, blurred shadow, which makes
    // the light.
    glow.SetColor(Color::Hex(0xffffff, 0.0f));
    glow.SetShadow(Vector2(0.0f), 320.0f, Color::Hex(0xb4d0ff, 0.7f));
    glow.SetRaycastTarget(false);
    engine::ui::Image& stage =
        UiFactory::Panel(root, "ShopPreviewStage", Vector2(600.0f, 150.0f), Color::Hex(0xdfe9ff, 0.9f));
    stage.SetShape(engine::ui::Image::Shape::Circle);
    stage.SetBottomEdge(26.0f, Color::Hex(0x7f93c4));
    stage.SetBorder(8.0f, Color::Hex(0xffffff));
    stage.GetTransform().SetLocalPosition(Vector3(0.0f, STAGE_Y, 0.0f));
    // A soft shadow at the figure's feet keeps it standing on the podium.
    engine::GameObject& feetObject = UiFactory::Element(root, "ShopPreviewShadow", Vector2(190.0f, 40.0f));
    feetObject.GetTransform().SetLocalPosition(Vector3(0.0f, STAGE_Y + 6.0f, 0.0f));
    engine::ui::Image& feet = feetObject.AddComponent<engine::ui::Image>();
    feet.SetShape(engine::ui::Image::Shape::Circle);
    feet.SetColor(Color::Hex(0x14203a, 0.25f));
    feet.SetRaycastTarget(false);
    // The dancing figure, drawn by the preview's camera, stands on the stage.
    engine::GameObject& previewObject = UiFactory::Element(root, PREVIEW_IMAGE, PREVIEW_SIZE);
    // Pinned at the figure's feet, so a pop of its scale keeps it standing on the podium.
    engine::ui::RectTransform::Of(previewObject).SetPivot(Vector2(0.5f, PREVIEW_FEET / PREVIEW_SIZE.y));
    // With the pivot 96 / 660, about 0.145, of the way up, this places the feet rather than the
    // picture's middle at the podium's centre. The picture then reaches from 264 to 924.
    previewObject.GetTransform().SetLocalPosition(Vector3(0.0f, STAGE_Y, 0.0f));
    engine::ui::Image& preview = previewObject.AddComponent<engine::ui::Image>();
    preview.SetRaycastTarget(false);
    // Off until there is a figure to show, so no blank picture stands on the podium. This class
    // does not enable it itself; it hands the image to the drawer through ShowIn.
    preview.SetEnabled(false);

    engine::ui::Button& back = GameWidgets::IconButton(root, BACK_BUTTON, GameIconType::Arrow,
                                                       GameWidgets::ButtonStyle::Secondary, 130.0f);
    // In the top corner, level with the coin counter in the other one, whatever the screen's height.
    engine::ui::RectTransform& backRect = engine::ui::RectTransform::Of(back.GetGameObject());
    backRect.SetAnchors(Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f));
    backRect.SetAnchoredPosition(Vector2(120.0f, -120.0f));
    backButton = &back;
    // The arrow points back, to the menu.
    if (auto* arrow = back.GetGameObject().GetComponentInChildren<GameIcon>()) {
        engine::ui::RectTransform::Of(arrow->GetGameObject()).SetLocalRotation(180.0f);
    }
    connections += back.OnClick.Subscribe([this] { OnBackButtonClicked(); });

    engine::ui::Image& panel =
        UiFactory::Panel(root, "ShopInventoryView", Vector2(1040.0f, PANEL_HEIGHT), Color::Hex(0xfdf8ef));
    engine::GameObject& panelObject = panel.GetGameObject();
    engine::ui::RectTransform& panelRect = engine::ui::RectTransform::Of(panelObject);
    panelRect.SetAnchors(Vector2(0.5f, 0.0f), Vector2(0.5f, 0.0f));
    panelRect.SetPivot(Vector2(0.5f, 0.0f));
    panelRect.SetAnchoredPosition(Vector2(0.0f, 10.0f));
    inventoryView = &panelObject.AddComponent<ShopInventoryView>();

    engine::ui::Image& band =
        UiFactory::Panel(panelObject, "ShopCategoryImage", Vector2(700.0f, 130.0f), Color::Hex(0xffb300));
    band.SetCornerRadius(65.0f);
    band.GetTransform().SetLocalPosition(Vector3(0.0f, PANEL_HEIGHT - 10.0f, 0.0f));
    CategoryImage = &band;
    CategoryLabel =
        &UiFactory::Label(band.GetGameObject(), "ShopCategoryLabel", "", 70.0f, Vector2(660.0f, 120.0f));

    // The pager covers the tiles: a drag anywhere on it, or on a tile, turns the page.
    engine::GameObject& pagerObject =
        UiFactory::Element(panelObject, "ShopPager", Vector2(PAGE_WIDTH, PAGER_HEIGHT));
    pagerObject.GetTransform().SetLocalPosition(Vector3(0.0f, PANEL_HEIGHT - 470.0f, 0.0f));
    // Fully transparent: it gives the pager a surface to catch drags that start in the gaps
    // between tiles.
    UiFactory::Fill(pagerObject, "Surface", Color::Hex(0xffffff, 0.0f));
    // The neighbouring pages stand beside this one: a wide screen would show them past the panel's
    // edges, and their tiles would take taps there.
    engine::ui::RectTransform::Of(pagerObject).SetClipsChildren(true);
    engine::GameObject& pages = UiFactory::Element(pagerObject, "ShopPages", Vector2(PAGE_WIDTH, 700.0f));
    for (int p = 0; p < PAGES; ++p) {
        engine::GameObject& page =
            UiFactory::Element(pages, "ShopPage" + std::to_string(p), Vector2(PAGE_WIDTH, 700.0f));
        // Pages stand side by side one page width apart, at 0, 1080 and 2160, the same step the
        // pager is given in Setup.
        page.GetTransform().SetLocalPosition(Vector3(PAGE_WIDTH * static_cast<float>(p), 0.0f, 0.0f));
        // The page index doubles as the category id here, and CategoryTiles and CategoryList
        // repeat the same mapping, so a change of page order has to be made in all of them.
        auto& tiles = p == 0 ? _coinSkinViews : (p == 1 ? _adSkinViews : _keySkinViews);
        for (int t = 0; t < TILES_PER_PAGE; ++t) {
            ShopListElement& tile = ShopListElement::Create(page, TileName(p, t), TILE_SIZE);
            // The remainder gives the column and the index the row: tile 5 has 5 % 3 = 2, so x =
            // (2 - 1) * 320 = 320 and y = -170, the right end of the lower row. Rows are 340
            // apart, which leaves 60 between tiles.
            const float x = (static_cast<float>(t % 3) - 1.0f) * (TILE_SIZE + 40.0f);
            const float y = t < 3 ? 170.0f : -170.0f;
            tile.GetTransform().SetLocalPosition(Vector3(x, y, 0.0f));
            tiles.emplace_back(&tile);
        }
    }
    std::vector<engine::Ref<engine::ui::Image>> dots;
    engine::GameObject& dotRow = UiFactory::Element(panelObject, "ShopDots", Vector2(200.0f, 40.0f));
    dotRow.GetTransform().SetLocalPosition(Vector3(0.0f, PANEL_HEIGHT - 850.0f, 0.0f));
    for (int p = 0; p < PAGES; ++p) {
        engine::ui::Image& dot =
            UiFactory::Panel(dotRow, "Dot" + std::to_string(p), Vector2(34.0f, 34.0f), Color::Hex(0x2b3a55));
        dot.SetShape(engine::ui::Image::Shape::Circle);
        dot.GetTransform().SetLocalPosition(Vector3((static_cast<float>(p) - 1.0f) * 60.0f, 0.0f, 0.0f));
        dots.emplace_back(&dot);
    }
    _pager = &pagerObject.AddComponent<SwipeControllerV>();
    // The pager takes over the dots; the local vector must not be used after the move.
    _pager->Setup(pages, PAGE_WIDTH, std::move(dots));

    // The controls of all three categories share this row and overlap; UpdateCategoryUi keeps only
    // the current category's set active.
    const float buttonsY = PANEL_HEIGHT - 1000.0f;
    BuyCoins = &GameWidgets::PillButton(panelObject, BUY_COINS_BUTTON, "+COINS",
                                        GameWidgets::ButtonStyle::Video, Vector2(400.0f, 140.0f));
    BuyCoins->GetTransform().SetLocalPosition(Vector3(-230.0f, buttonsY, 0.0f));
    CoinsUnlockSkin = &GameWidgets::PillButton(panelObject, COINS_UNLOCK_BUTTON, "BUY",
                                               GameWidgets::ButtonStyle::Price, Vector2(400.0f, 140.0f));
    CoinsUnlockSkin->GetTransform().SetLocalPosition(Vector3(230.0f, buttonsY, 0.0f));
    AdUnlockSkin = &GameWidgets::PillButton(panelObject, AD_UNLOCK_BUTTON, "UNLOCK",
                                            GameWidgets::ButtonStyle::Video, Vector2(460.0f, 140.0f));
    AdUnlockSkin->GetTransform().SetLocalPosition(Vector3(0.0f, buttonsY, 0.0f));
    KeysUnlockSkin = &KeysView::Create(panelObject, "ShopKeys", 3);
    KeysUnlockSkin->GetTransform().SetLocalPosition(Vector3(0.0f, buttonsY, 0.0f));
    // The two resting places of the +COINS button: -230 beside the unlock button, or 0 when it
    // stands alone. UpdateButtons slides it between them.
    buyCoinsX = BuyCoins->GetTransform().LocalPosition().x;
    centerX = 0.0f;
    connections += BuyCoins->OnClick.Subscribe([this] { OnBuyForAds(); });
    connections += CoinsUnlockSkin->OnClick.Subscribe([this] { OnUnlockClicked(); });
    connections += AdUnlockSkin->OnClick.Subscribe([this] { OnUnlockRandom(); });

    engine::GameObject& guide = UiFactory::Element(panelObject, CATEGORY_GUIDE, Vector2(600.0f, 120.0f));
    // In the gap between the two rows of tiles, clear of the prices; on the panel, so it stays there on
    // a screen of any height and slides with the tiles.
    guide.GetTransform().SetLocalPosition(Vector3(0.0f, PANEL_HEIGHT - 470.0f, 0.0f));
    // The hint lies over the tiles on a pill of its own, so neither hides the other's text.
    engine::ui::Image& pill =
        UiFactory::Panel(guide, "Pill", Vector2(560.0f, 84.0f), Color::Hex(0x14203a, 0.88f));
    pill.SetCornerRadius(42.0f);
    pill.SetBottomEdge(0.0f, Color::Hex(0x000000, 0.0f));
    pill.SetRaycastTarget(false);
    UiFactory::Label(guide, "Text", "SWIPE FOR MORE", 48.0f, Vector2(520.0f, 80.0f));
    guide.SetActive(false);
    CategoryGuide = &guide;

    // Create takes no parent, so the drawer does not go away with this window's children;
    // OnDestroy has to destroy its object.
    _skinWindowDrawer = &SkinWindowDrawer::Create();
    _skinWindowDrawer->ShowIn(preview);
    AdUnlockSkin->GetGameObject().SetActive(false);
    // The category and buttons follow the page each time, but the full handler, which also puts
    // the swipe hint away for good, runs only while pageHandlerOn is set.
    connections += _pager->OnPageChanged.Subscribe([this](int page) {
        _selectedCategory = page;
        UpdateButtons();
        if (pageHandlerOn) {
            OnPageChanged(page);
        }
    });
}

// Order matters here: the interface must exist before anything is drawn, the shop must be open
// before its goods are read, and the lists must be sorted before the pages are filled. The slide
// comes last, once the content is in place.
void ShopWindow::Show(std::any screenInfo) {
    // Active from the start: the pager's page turns are routines of a live object.
    GetGameObject().SetActive(true);
    if (!built) {
        Build();
    }
    ServiceLocator* locator = ServiceLocator::Instance();
    _shop = locator ? locator->Get<Shop::IShop>() : nullptr;
    const Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    _userProfileModel = statistics ? statistics->UserProfileModel() : nullptr;
    // The screen still shows, but with no goods and no slide. Later methods cope with this state
    // by testing _shop and _userProfileModel for null.
    if (!_shop || !_userProfileModel) {
        engine::Log::Error("Shop window: no shop or profile");
        BaseScreen::Show(std::move(screenInfo));
        return;
    }
    // Paired with the Close in Hide.
    _shop->Open();
    // The lists are rebuilt first because both FillPages and UpdateButtons read them.
    connections += _shop->OnShowRoomUpdated.Subscribe([this] {
        SortGoods();
        FillPages();
        UpdateButtons();
    });
    connections += Managers::AdvertisingManager::OnRewardedAvailable.Subscribe(
        [this](bool available) { TintVideoButtons(available); });
    // Goods may hold null entries, which are passed over; the first item with the worn skin's id
    // is taken.
    const std::string current = _userProfileModel->CurrentSkinId();
    for (const auto& item : _shop->Goods()) {
        if (item && item->InventoryId() == current) {
            _currentSkin = item;
            break;
        }
    }
    // The preview and the open page start from the worn skin, or from the coin page when there is
    // none.
    _selectedSkin = _currentSkin;
    _selectedCategory = _selectedSkin ? _selectedSkin->CategoryId() : 0;
    SortGoods();
    FillPages();
    const int category = _selectedCategory;
    // An id other than 1 or 2 counts as the coin category, here and in the other category choices:
    // category 5, say, opens page 0.
    _pager->GoToPage(category == 1 || category == 2 ? category : 0);
    UpdateCategoryUi();
    const Managers::AdvertisingManager* ads = Managers::AdvertisingManager::Instance();
    // Tints at once instead of waiting for the next availability event; a missing manager counts
    // as no video ready.
    TintVideoButtons(ads && ads->isRewardedAvailable);
    // Keys are updated on their own because UpdateButtons leaves the key display alone.
    connections += _userProfileModel->OnWalletUpdated.Subscribe([this] {
        KeysUnlockSkin->UpdateKeys(KeysAmount());
        UpdateButtons();
    });
    KeysUnlockSkin->UpdateKeys(KeysAmount());
    // Set only after the GoToPage above, so that opening the shop on another page is not taken for
    // the player's own swipe, which would store the hint as seen.
    pageHandlerOn = true;
    BaseScreen::Show(std::move(screenInfo));

    engine::Transform& panel = inventoryView->GetTransform();
    // Read before the next line moves the panel away, as this is where the slide has to end.
    panelY = panel.LocalPosition().y;
    panel.SetLocalPosition(Vector3(0.0f, -ShopInventoryView::SLIDE_DISTANCE, 0.0f));
    // The id lets Hide and OnDestroy stop this slide. The preview is drawn and the hint chosen
    // only when it completes, so neither appears while the panel is still moving.
    engine::Tweens::LocalMoveY(panel, panelY, AnimationDuarion)
        .SetEase(ScreenStyle::EaseOut())
        .SetId(REVEAL_ANIMATION_ID)
        .OnComplete([self = engine::Ref<ShopWindow>(this)] {
            if (!self) {
                return;
            }
            if (self->_skinWindowDrawer) {
                self->_skinWindowDrawer->DrawSkin(self->_selectedSkin);
            }
            // The default equals the "show" value, so the hint appears while nothing has been
            // stored, and also when there is no store at all.
            const platform::IKeyValueStore* store = Store();
            self->SetGuide(!store || store->GetInt(SHOULD_SHOW_CATEGORY_GUID, SHOW_CATEGORY_GUID) ==
                                         SHOW_CATEGORY_GUID);
        });
}

// Splits the goods into the three lists, keeping their order within each. Null items are dropped,
// so code that walks the lists can use the items without a check. With no shop the lists end up
// empty.
void ShopWindow::SortGoods() {
    _buyWithCoinsCategory.clear();
    _buyWithAdsCategory.clear();
    _buyWithKeysCategory.clear();
    if (!_shop) {
        return;
    }
    for (const auto& item : _shop->Goods()) {
        if (!item) {
            continue;
        }
        const int category = item->CategoryId();
        (category == 1 ? _buyWithAdsCategory : (category == 2 ? _buyWithKeysCategory : _buyWithCoinsCategory))
            .push_back(item);
    }
}

// Refers to a member list, so the result's contents change with the next SortGoods; do not keep
// iterators or items by reference across it.
const std::vector<std::shared_ptr<Shop::IShopItem>>& ShopWindow::CategoryList(int category) const {
    return category == 1 ? _buyWithAdsCategory
                         : (category == 2 ? _buyWithKeysCategory : _buyWithCoinsCategory);
}

const std::vector<engine::Ref<ShopListElement>>& ShopWindow::CategoryTiles(int category) const {
    return category == 1 ? _adSkinViews : (category == 2 ? _keySkinViews : _coinSkinViews);
}

// Old tile handlers are dropped first; without that each refill would add another set, and one tap
// would select a skin several times.
void ShopWindow::FillPages() {
    UnbindTiles();
    const float coins = Coins();
    FillPage(_coinSkinViews, _buyWithCoinsCategory, coins);
    FillPage(_adSkinViews, _buyWithAdsCategory, coins);
    FillPage(_keySkinViews, _buyWithKeysCategory, coins);
}

// Tile and item are matched by index. With six tiles and four items, tiles 4 and 5 are switched
// off; items beyond the last tile are not shown.
void ShopWindow::FillPage(const std::vector<engine::Ref<ShopListElement>>& tiles,
                          const std::vector<std::shared_ptr<Shop::IShopItem>>& items, float coins) {
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        ShopListElement* tile = tiles[i].Get();
        if (!tile) {
            continue;
        }
        if (i >= items.size()) {
            tile->GetGameObject().SetActive(false);
            continue;
        }
        const std::shared_ptr<Shop::IShopItem>& item = items[i];
        tile->Draw(item);
        // Must come after Draw, which clears the frame. Ids are compared rather than pointers, so
        // another object for the same skin still counts as the worn one.
        tile->Select(_currentSkin && item->InventoryId() == _currentSkin->InventoryId());
        tileConnections += tile->SelectSkin.Subscribe(
            [this](const std::shared_ptr<Shop::IShopItem>& skin) { SelectSkin(skin); });
        // A tile receives the drag that begins on it, so each phase is handed on to the pager;
        // otherwise a swipe would work only between tiles.
        tileConnections += tile->OnBeginDragEvent.Subscribe(
            [this](engine::ui::PointerEventData& d) { _pager->OnBeginDrag(d); });
        tileConnections +=
            tile->OnDragEvent.Subscribe([this](engine::ui::PointerEventData& d) { _pager->OnDrag(d); });
        tileConnections +=
            tile->OnEndDragEvent.Subscribe([this](engine::ui::PointerEventData& d) { _pager->OnEndDrag(d); });
        tile->GetGameObject().SetActive(true);
        // With 300 coins a locked coin skin costing 250 gets the mark; one costing 400, or one
        // already unlocked, does not.
        tile->ShowAvailableForPurchase(item->CategoryId() == 0 && coins >= item->Cost() && item->IsLocked());
    }
}

void ShopWindow::UnbindTiles() {
    tileConnections.Clear();
}

// Sets the title, colour and control set for _selectedCategory, so that field must be up to date
// before the call.
void ShopWindow::UpdateCategoryUi() {
    const int category = _selectedCategory;
    std::string title = CATEGORY_NAMES[category == 1 || category == 2 ? category : 0];
    if (tamroShopSettings) {
        const std::string named =
            tamroShopSettings->CategoryName(static_cast<Shop::TamroShop::TamroShopCategory>(category));
        // An empty name from the settings keeps the built-in title.
        if (!named.empty()) {
            title = named;
        }
    }
    CategoryLabel->SetText(title);
    BuyCoins->GetGameObject().SetActive(category != 1 && category != 2);
    CoinsUnlockSkin->GetGameObject().SetActive(category != 1 && category != 2);
    AdUnlockSkin->GetGameObject().SetActive(category == 1);
    KeysUnlockSkin->GetGameObject().SetActive(category == 2);
    CategoryImage->SetColor(
        CategoryColor[static_cast<std::size_t>(category == 1 || category == 2 ? category : 0)]);
    // Last, because it refines what was just switched on: it hides the video unlock when nothing
    // is locked, and the coin unlock when the selected skin is not a locked coin skin.
    UpdateButtons();
}

// Depends on the selection as well as the category. With 300 coins and a locked skin of 500
// selected, BUY shows but is greyed and cannot be pressed, and +COINS sits at -230; once an
// unlocked skin is selected, BUY goes and +COINS slides to 0. The key category needs nothing here.
void ShopWindow::UpdateButtons() {
    if (_selectedCategory == 1) {
        const bool anyLocked = std::any_of(_buyWithAdsCategory.begin(), _buyWithAdsCategory.end(),
                                           [](const auto& item) { return item->IsLocked(); });
        AdUnlockSkin->GetGameObject().SetActive(anyLocked);
    } else if (_selectedCategory != 2) {
        float targetX = centerX;
        if (_selectedSkin && _selectedSkin->CategoryId() == 0 && _selectedSkin->IsLocked()) {
            const bool affordable = Coins() >= _selectedSkin->Cost();
            CoinsUnlockSkin->GetGameObject().SetActive(true);
            CoinsUnlockSkin->SetInteractable(affordable);
            if (auto* image = CoinsUnlockSkin->GetGameObject().GetComponent<engine::ui::Image>()) {
                image->SetColor(affordable ? enabledButtonColor : disabledButtonColor);
            }
            targetX = buyCoinsX;
        } else {
            CoinsUnlockSkin->GetGameObject().SetActive(false);
        }
        engine::Tweens::LocalMoveX(BuyCoins->GetTransform(), targetX, 0.25f).SetId(*this);
    }
}

void ShopWindow::TintVideoButtons(bool available) {
    for (engine::ui::Button* button : {BuyCoins.Get(), AdUnlockSkin.Get()}) {
        if (!button) {
            continue;
        }
        // The buttons stay pressable without a video; only the colour tells whether one is ready.
        button->SetInteractable(true);
        if (auto* image = button->GetGameObject().GetComponent<engine::ui::Image>()) {
            image->SetColor(available ? enabledButtonColor : disabledButtonColor);
        }
    }
}

// Only active tiles count: FillPage switches spare tiles off without clearing their skin, so an
// inactive one may still hold an item from an earlier fill.
ShopListElement* ShopWindow::TileShowing(const std::string& id) const {
    for (int category = 0; category < PAGES; ++category) {
        for (const auto& tile : CategoryTiles(category)) {
            if (tile && tile->GetGameObject().ActiveSelf() && tile->Skin() &&
                tile->Skin()->InventoryId() == id) {
                return tile.Get();
            }
        }
    }
    return nullptr;
}

// A tile index outside the page gives null, while a page other than 1 or 2 reads the coin page.
ShopListElement* ShopWindow::Tile(int page, int tile) const {
    const auto& tiles = CategoryTiles(page);
    return tile >= 0 && tile < static_cast<int>(tiles.size()) ? tiles[static_cast<std::size_t>(tile)].Get()
                                                              : nullptr;
}

// Previews a skin and, if it is unlocked, makes it the current one. Called on tile taps and after
// an unlock. The same id with the same lock state changes nothing, but a differing lock state
// passes, as when refilled goods hold an unlocked item while _selectedSkin is still the locked
// one.
void ShopWindow::SelectSkin(const std::shared_ptr<Shop::IShopItem>& skin) {
    if (!skin || (_selectedSkin && _selectedSkin->InventoryId() == skin->InventoryId() &&
                  _selectedSkin->IsLocked() == skin->IsLocked())) {
        return;
    }
    ShopListElement* tile = TileShowing(skin->InventoryId());
    // A locked skin is only previewed: the worn skin keeps its frame and stays in _currentSkin.
    if (!skin->IsLocked()) {
        if (_currentSkin) {
            if (ShopListElement* old = TileShowing(_currentSkin->InventoryId())) {
                old->Select(false);
            }
        }
        _currentSkin = skin;
    }
    if (tile) {
        // ReDraw clears the frame, so Select has to follow it; it turns the affordable mark off as
        // well.
        tile->ReDraw();
        tile->Select(!skin->IsLocked());
    }
    _selectedSkin = skin;
    _selectedCategory = skin->CategoryId();
    if (_skinWindowDrawer) {
        _skinWindowDrawer->DrawSkin(skin);
    }
    const int category = _selectedCategory;
    // Brings the skin's own page into view, which matters when the selection did not come from a
    // tap on the visible page.
    _pager->GoToPage(category == 1 || category == 2 ? category : 0);
    UpdateCategoryUi();
    // Ownership is asked of the profile itself, so a skin it does not hold is not stored as worn.
    if (_userProfileModel && _userProfileModel->HasItem(*skin)) {
        _userProfileModel->SetCurrentSkinId(skin->InventoryId());
    }
}

// Storing the flag keeps the hint from returning on later visits, as Show reads it back.
void ShopWindow::OnPageChanged(int page) {
    if (platform::IKeyValueStore* store = Store()) {
        store->SetInt(SHOULD_SHOW_CATEGORY_GUID, HIDE_CATEGORY_GUID);
    }
    SetGuide(false);
    const auto& list = CategoryList(page);
    // The category comes from the first item because the coin list also collects other ids, for
    // which the settings may have a title of their own. An empty list keeps the page number set by
    // the pager's subscriber.
    if (!list.empty()) {
        _selectedCategory = list.front()->CategoryId();
    }
    UpdateCategoryUi();
}

void ShopWindow::SetGuide(bool shown) {
    if (CategoryGuide) {
        CategoryGuide->SetActive(shown);
    }
}

bool ShopWindow::IsGuideShown() const {
    return CategoryGuide && CategoryGuide->ActiveSelf();
}

// A missing profile or wallet counts as 0 coins, so a skin with a price above 0 is then not
// affordable.
float ShopWindow::Coins() const {
    auto wallet = _userProfileModel ? _userProfileModel->GetWallet<Profile::CoinCurrency>() : nullptr;
    return wallet ? wallet->Amount() : 0.0f;
}

int ShopWindow::KeysAmount() const {
    auto wallet = _userProfileModel ? _userProfileModel->GetWallet<Profile::KeyCurrency>() : nullptr;
    // The fraction is cut off, not rounded: 2.9 shows as 2 keys.
    return wallet ? static_cast<int>(wallet->Amount()) : 0;
}

// Only reports the press; hiding the window is left to whoever listens.
void ShopWindow::OnBackButtonClicked() {
    OnBackClicked.Raise();
}

void ShopWindow::OnUnlockClicked() {
    if (!_shop || !_selectedSkin || !_selectedSkin->IsLocked()) {
        return;
    }
    // The id is kept rather than the item, because the callback looks the skin up again among the
    // refilled tiles.
    const std::string id = _selectedSkin->InventoryId();
    _shop->Purchase(_selectedSkin, UnlockedCallback(id, Message::CURRENCY_TYPE_COINS));
}

// Makes the handler shared by coin and video unlocks. The currency name is captured as a bare
// pointer, so it must outlive the purchase; both callers pass a constant.
Shop::UnlockCallback ShopWindow::UnlockedCallback(const std::string& id, const char* currencyType) {
    return [self = engine::Ref<ShopWindow>(this), id, currencyType](bool success) {
        if (!success || !self) {
            return;
        }
        // The pages are refilled with the unlocked item: that one is selected and worn.
        self->SortGoods();
        self->FillPages();
        ShopListElement* tile = self->TileShowing(id);
        std::shared_ptr<Shop::IShopItem> unlocked = tile ? tile->Skin() : nullptr;
        // If the window was hidden meanwhile, _shop is null, the lists are empty and the refill
        // switched all tiles off, so no tile is found and the handler stops here.
        if (!unlocked) {
            return;
        }
        self->SelectSkin(unlocked);
        // Set here too, since SelectSkin returns early, without touching it, when the item already
        // counts as selected in the same lock state.
        self->_currentSkin = unlocked;
        LogBuy(unlocked->Name(), currencyType);
    };
}

void ShopWindow::OnBuyForAds() {
    Shop::IRewardedVideoSource* videos = Shop::IRewardedVideoSource::Current();
    if (!videos) {
        return;
    }
    videos->ShowRewardedVideo(Message::PLACEMENT_SHOP_COINS, Shop::RewardedRequester::Of(AdUnlockSkin.Get()),
                              [self = engine::Ref<ShopWindow>(this)](bool success) {
                                  if (!success || !self || !self->_userProfileModel) {
                                      return;
                                  }
                                  // The amount comes from the settings when the video has been
                                  // rewarded; nothing is paid on failure or when the profile is
                                  // missing.
                                  const float coins =
                                      self->tamroShopSettings ? self->tamroShopSettings->CoinsForAds : 0.0f;
                                  self->_userProfileModel->UpdateWallet<Profile::CoinCurrency>(coins);
                              });
}

// The video button unlocks a random locked skin of its category, not the selected one.
void ShopWindow::OnUnlockRandom() {
    std::vector<std::shared_ptr<Shop::IShopItem>> locked;
    for (const auto& item : _buyWithAdsCategory) {
        if (item->IsLocked()) {
            locked.push_back(item);
        }
    }
    if (locked.empty() || !_shop) {
        return;
    }
    // The empty list was ruled out above, and the index must stay below the size: three locked
    // skins allow 0 to 2, so this relies on Range leaving out its upper bound.
    const std::shared_ptr<Shop::IShopItem> pick =
        locked[static_cast<std::size_t>(unlockRandom.Range(0, static_cast<int>(locked.size())))];
    const std::string id = pick->InventoryId();
    _shop->Purchase(pick, UnlockedCallback(id, Message::CURRENCY_TYPE_ADS));
}

// Stores the choice, lets go of the shop and preview, then slides the panel away. The base screen
// hides only when that slide completes, and onComplete is passed on to it then.
void ShopWindow::Hide(std::function<void()> onComplete) {
    // A locked skin that was only previewed is not stored, so the player leaves with the skin worn
    // before.
    if (_userProfileModel && _selectedSkin && !_selectedSkin->IsLocked() &&
        _selectedSkin->InventoryId() != _userProfileModel->CurrentSkinId()) {
        _userProfileModel->SetCurrentSkinId(_selectedSkin->InventoryId());
    }
    // Without handlers, a tap on a tile during the slide out selects nothing.
    UnbindTiles();
    connections.Clear();
    if (_shop) {
        _shop->Close();
    }
    pageHandlerOn = false;
    if (_skinWindowDrawer) {
        _skinWindowDrawer->Destroy();
    }
    // Needs the shop's goods, so it has to run before _shop is set to null below. The coin goods
    // are the ones handed over as viewed.
    if (_shop) {
        if (ServiceLocator* locator = ServiceLocator::Instance()) {
            if (auto* highlights = locator->Find<Managers::AvailableItemsHighlightManager>()) {
                highlights->CommitViewedItems(_shop->GetCategoryGoods(0));
            }
        }
    }
    // A purchase that finishes after this finds no shop, and its callback ends without selecting
    // anything.
    _shop = nullptr;
    _buyWithCoinsCategory.clear();
    _buyWithAdsCategory.clear();
    _buyWithKeysCategory.clear();
    // Stops a slide in that is still running, so two tweens do not pull the panel in different
    // directions.
    engine::Tweens::Kill(REVEAL_ANIMATION_ID);
    engine::Transform& panel = inventoryView->GetTransform();
    engine::Tweens::LocalMoveY(panel, -(panel.LocalPosition().y + ShopInventoryView::SLIDE_DISTANCE),
                               AnimationDuarion)
        .SetId(REVEAL_ANIMATION_ID)
        .OnComplete([self = engine::Ref<ShopWindow>(this), done = std::move(onComplete)]() mutable {
            Managers::AnalyticsManager::LogEvent("shop_closed", {}, false);
            if (self) {
                self->BaseScreen::Hide(std::move(done));
            }
        });
}

// Both slides use this id, so neither goes on moving a panel that is being destroyed.
void ShopWindow::OnDestroy() {
    engine::Tweens::Kill(REVEAL_ANIMATION_ID);
    BaseScreen::OnDestroy();
    if (_skinWindowDrawer) {
        engine::GameObject::Destroy(_skinWindowDrawer->GetGameObject());
    }
}

}
