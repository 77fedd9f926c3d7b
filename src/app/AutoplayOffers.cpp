/*
 * Picks at most one bot action per call from what is on screen, so taking an offer is spread over
 * many frames. An open shop window takes over the whole call; otherwise a pending shop visit is
 * waited for, then the offer buttons are tried in a fixed order, and last the shop button. Two
 * timers keep the bot from getting stuck: one per offer button, kept by name, and one per shop
 * visit. Progress inside the shop lives in the visit's flags, which are dropped once the window is
 * gone, so the next visit starts over.
 */
#include "app/AutoplayOffers.h"

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "shop/IShopItem.h"
#include "ui/BuyHumanPopup.h"
#include "ui/GameKeyPopup.h"
#include "ui/PrizePopup.h"
#include "ui/RateUsPopup.h"
#include "ui/ShopListElement.h"
#include "ui/ShopWindow.h"
#include "ui/SwipeControllerV.h"
#include "ui/UiWallet.h"

namespace app {
namespace {

constexpr const char* SHOP_WINDOW = "ShopWindow";
constexpr const char* RATE_US_POPUP = "RateUsPopup";
// Share of the screen's width a page-turning swipe covers.
constexpr float PAGE_SWIPE = 0.4f;

template <typename T>
T* Shown(const char* name) {
    engine::GameObject* object = BotPlayer::FindShown(name);
    return object ? object->GetComponent<T>() : nullptr;
}

// Keeps no timer, unlike `TryPress`: a button that is missing or cannot be tapped gives nothing,
// and the caller decides whether to ask again.
std::optional<BotAction> Tap(const std::string& name) {
    engine::GameObject* shown = BotPlayer::FindShown(name);
    if (shown && BotPlayer::CanTap(*shown)) {
        return BotAction::Press(name);
    }
    return std::nullopt;
}

// The tile of the coins page with the cheapest locked skin the wallet pays, or -1.
int CheapestAffordableTile(const Ui::ShopWindow& shop) {
    const float coins = static_cast<float>(Ui::UiWallet::Coins());
    int best = -1;
    float bestCost = 0.0f;
    for (int t = 0; t < Ui::ShopWindow::TILES_PER_PAGE; ++t) {
        const Ui::ShopListElement* tile = shop.Tile(0, t);
        const Shop::IShopItem* skin = tile ? tile->Skin().get() : nullptr;
        if (!skin || !skin->IsLocked() || skin->CategoryId() != 0 || skin->Cost() > coins) {
            continue;
        }
        // `bestCost` means nothing until a tile is chosen, hence the test of `best` first. On
        // equal costs the earlier tile stays: with 500 coins and costs 300, 250, 250 the result
        // goes from tile 0 to tile 1 and remains there.
        if (best < 0 || skin->Cost() < bestCost) {
            best = t;
            bestCost = skin->Cost();
        }
    }
    return best;
}

}

std::optional<OfferPolicy> ParseOfferPolicy(std::string_view text) {
    if (text == "decline") {
        return OfferPolicy::Decline;
    }
    if (text == "take") {
        return OfferPolicy::Take;
    }
    return std::nullopt;
}

std::string_view OfferPolicyName(OfferPolicy policy) {
    return policy == OfferPolicy::Take ? "take" : "decline";
}

bool AutoplayOffers::InShop() const {
    return visit.has_value() || BotPlayer::FindShown(SHOP_WINDOW) != nullptr;
}

std::optional<BotAction> AutoplayOffers::Step(float unscaledDelta) {
    if (Ui::ShopWindow* shop = Shown<Ui::ShopWindow>(SHOP_WINDOW)) {
        return ShopStep(*shop, unscaledDelta);
    }
    // The menu slides away before the shop comes: the visit waits for it, and ends once it is gone.
    if (visit) {
        visit->seconds += unscaledDelta;
        // A visit whose window never came is dropped after the wait, so the offers below get their
        // turn again. One that was already seen skips the wait, as its window has just gone.
        if (!visit->seen && visit->seconds <= SHOP_ARRIVAL_SECONDS) {
            return std::nullopt;
        }
        visit.reset();
    }
    std::vector<std::string> wanted;
    if (const Ui::RateUsPopup* rate = Shown<Ui::RateUsPopup>(RATE_US_POPUP)) {
        // The rating takes two presses on separate calls: with no stars yet, the button of index 2
        // is pressed, and once the popup reports 3 the rate button follows.
        wanted.push_back(rate->CurrentRate() < RATING_STARS
                             ? Ui::RateUsPopup::StarButtonName(RATING_STARS - 1)
                             : std::string(Ui::RateUsPopup::RATE_BUTTON));
    }
    for (int i = 0; i < Ui::GameKeyPopup::CHEST_COUNT; ++i) {
        wanted.push_back(Ui::GameKeyPopup::ChestName(i));
    }
    wanted.insert(wanted.end(), {Ui::GameKeyPopup::MORE_KEYS_BUTTON, Ui::PrizePopup::REWARD_BUTTON,
                                 Ui::BuyHumanPopup::BUY_BUTTON, BONUS_OFFER_BUTTON, SKIP_BUTTON});
    // Order is priority. The first button that can be pressed ends the call, so the patience of
    // those after it does not run meanwhile.
    for (const std::string& name : wanted) {
        if (std::optional<BotAction> action = TryPress(name, unscaledDelta)) {
            return action;
        }
    }
    // The count is reset only when the press is made, so a visit that is due stays due until the
    // shop button can be tapped.
    if (levelsSinceShop >= SHOP_VISIT_EVERY) {
        if (std::optional<BotAction> action = Tap(SHOP_BUTTON)) {
            visit.emplace();
            levelsSinceShop = 0;
            ++shopVisits;
            return action;
        }
    }
    return std::nullopt;
}

std::optional<BotAction> AutoplayOffers::TryPress(const std::string& name, float unscaledDelta) {
    engine::GameObject* shown = BotPlayer::FindShown(name);
    if (!shown) {
        patience.erase(name);
        return std::nullopt;
    }
    // The patience is for one showing of one button: a new popup's button starts afresh.
    Patience& p = patience[name];
    if (p.object.Get() != shown) {
        p = Patience{engine::Ref<engine::GameObject>(shown), 0.0f};
    }
    // Time runs even while the button cannot be tapped. Once past the limit it stays given up
    // until it disappears or another object shows under the same name.
    p.seconds += unscaledDelta;
    if (p.seconds > PATIENCE_SECONDS || !BotPlayer::CanTap(*shown)) {
        return std::nullopt;
    }
    return BotAction::Press(name);
}

std::optional<BotAction> AutoplayOffers::ShopStep(Ui::ShopWindow& shop, float unscaledDelta) {
    // The shop may be open without a press from `Step`; such a visit gets its own state here but
    // is not counted in `shopVisits`.
    ShopVisit& v = visit ? *visit : visit.emplace();
    v.seen = true;
    v.seconds += unscaledDelta;
    const Ui::SwipeControllerV* pager = shop.Pager();
    const int page = pager ? pager->CurrentPage() : 0;
    // The starting page of -1 differs from a real page, so the first call restarts the settle time
    // too.
    if (page != v.page) {
        v.page = page;
        v.onPage = 0.0f;
    } else {
        v.onPage += unscaledDelta;
    }
    if (v.leaving) {
        return std::nullopt;
    }
    if (v.seconds > SHOP_PATIENCE_SECONDS) {
        return Leave(v);
    }
    // The buttons of a page follow it only once it has settled.
    if (v.onPage < PAGE_SETTLE_SECONDS) {
        return std::nullopt;
    }
    if (!v.coinVideoTried) {
        if (page != 0) {
            return TurnPage(page, 0);
        }
        // Marked before the tap, so a missing button costs one try and not the rest of the visit.
        v.coinVideoTried = true;
        if (std::optional<BotAction> action = Tap(Ui::ShopWindow::BUY_COINS_BUTTON)) {
            return action;
        }
    }
    if (!v.buyTried) {
        const int tile = CheapestAffordableTile(shop);
        if (tile < 0) {
            v.buyTried = true;
        } else if (page != 0) {
            return TurnPage(page, 0);
        } else {
            const std::shared_ptr<Shop::IShopItem>& selected = shop.SelectedSkin();
            const std::shared_ptr<Shop::IShopItem>& wanted = shop.Tile(0, tile)->Skin();
            // Buying also takes two calls: the first selects the tile, and a later one finds it
            // selected and presses unlock. An unlock button that cannot be tapped leaves
            // `buyTried` false, so the step repeats until the visit's time is up.
            if (!selected || selected->InventoryId() != wanted->InventoryId()) {
                return Tap(Ui::ShopWindow::TileName(0, tile));
            }
            std::optional<BotAction> action = Tap(Ui::ShopWindow::COINS_UNLOCK_BUTTON);
            v.buyTried = action.has_value();
            return action;
        }
    }
    if (!v.adUnlockDone) {
        if (page != 1) {
            return TurnPage(page, 1);
        }
        // The button shows only while a video skin is still locked.
        v.adUnlockDone = true;
        if (std::optional<BotAction> action = Tap(Ui::ShopWindow::AD_UNLOCK_BUTTON)) {
            return action;
        }
    }
    return Leave(v);
}

std::optional<BotAction> AutoplayOffers::Leave(ShopVisit& v) {
    // One press: the window slides away for a moment, and a second press would leave it twice.
    std::optional<BotAction> action = Tap(Ui::ShopWindow::BACK_BUTTON);
    // If the back button could not be tapped, `leaving` stays false and the next call tries again.
    v.leaving = action.has_value();
    return action;
}

std::optional<BotAction> AutoplayOffers::TurnPage(int from, int to) {
    // A leftward swipe turns to the next page, a rightward one to the one before.
    const float distance = PAGE_SWIPE * static_cast<float>(engine::Screen::Width());
    const std::string tile = Ui::ShopWindow::TileName(from, 0);
    if (!BotPlayer::FindShown(tile)) {
        return std::nullopt;
    }
    // `to` only gives the direction. On a screen 1000 wide, going from page 0 to 1 drags by -400
    // and going back by +400.
    return BotAction::Drag(tile, engine::Vector2(to > from ? -distance : distance, 0.0f));
}

}
