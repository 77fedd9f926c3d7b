#pragma once

#include "bot/BotPlayer.h"
#include "engine/core/Object.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace Ui {
class ShopWindow;
}

namespace app {

/// How the bot answers the game's offers.
enum class OfferPolicy {
    /// Takes none: consent given, the rating put off, every offer passed by; the chests its keys open
    /// are still picked.
    Decline = 0,
    /// Takes every one: see `AutoplayOffers`.
    Take = 1,
};

/// The policy named `text` ("decline" or "take"), or nothing.
std::optional<OfferPolicy> ParseOfferPolicy(std::string_view text);
/// The name `ParseOfferPolicy` reads.
std::string_view OfferPolicyName(OfferPolicy policy);

/// The bot's answers while it takes the game's offers, through the same buttons a player presses: it
/// rates the game, opens a chest with every key and watches the video for more keys, opens the gift by
/// its video, buys the skin it is offered, watches the bonus level's multiplier video and the skip
/// video, and every few levels goes to the shop from the menu, where it watches the extra-coins
/// video, buys the cheapest coin skin it can afford and unlocks a video skin. An offer that cannot be
/// taken within `PATIENCE_SECONDS` (its video never comes, the purchase fails) is left to the
/// no-offer answers. Main thread only.
class AutoplayOffers {
public:
    /// Stars the bot gives: enough to be a rating, too few to open the store page.
    static constexpr int RATING_STARS = 3;
    /// Real seconds the bot keeps trying one offer button before it gives up on it.
    static constexpr float PATIENCE_SECONDS = 30.0f;
    /// Real seconds one shop visit may last before the bot leaves through the back button.
    static constexpr float SHOP_PATIENCE_SECONDS = 60.0f;
    /// Level attempts between two shop visits.
    static constexpr int SHOP_VISIT_EVERY = 5;
    /// Real seconds the shop may take to come after its button was pressed.
    static constexpr float SHOP_ARRIVAL_SECONDS = 5.0f;
    /// Seconds a shop page must have been shown before its buttons are read.
    static constexpr float PAGE_SETTLE_SECONDS = 0.5f;
    /// Names of the buttons this presses that no header of the game names.
    static constexpr const char* SHOP_BUTTON = "ShopButton";
    static constexpr const char* SKIP_BUTTON = "SkipButton";
    static constexpr const char* BONUS_OFFER_BUTTON = "AdsX5Button";

    /// The action that takes an offer on screen now, or nothing while none is shown or the ones shown
    /// were given up; `unscaledDelta` is the real time since the last call.
    std::optional<BotAction> Step(float unscaledDelta);
    /// True from the press of the shop button until the shop is gone: no kick may start meanwhile.
    bool InShop() const;
    /// A level attempt ended: one more toward the next shop visit.
    void LevelClosed() { ++levelsSinceShop; }
    /// Shop visits begun.
    int ShopVisits() const { return shopVisits; }

private:
    struct Patience {
        engine::Ref<engine::GameObject> object;
        float seconds = 0.0f;
    };
    struct ShopVisit {
        float seconds = 0.0f;
        int page = -1;
        float onPage = 0.0f;
        bool coinVideoTried = false;
        bool buyTried = false;
        bool adUnlockDone = false;
        bool leaving = false;
        bool seen = false;
    };

    std::optional<BotAction> TryPress(const std::string& name, float unscaledDelta);
    std::optional<BotAction> ShopStep(Ui::ShopWindow& shop, float unscaledDelta);
    static std::optional<BotAction> Leave(ShopVisit& v);
    static std::optional<BotAction> TurnPage(int from, int to);

    std::map<std::string, Patience> patience;
    std::optional<ShopVisit> visit;
    int levelsSinceShop = 0;
    int shopVisits = 0;
};

}
