/*
 * Plays the popups the way a player would: a PopupScene is built with chosen goods and templates,
 * a popup is opened, frames run until its buttons respond, and buttons are clicked by name.
 * Results are read from the wallet, the stored consent, the recorded analytics, the opened pages
 * and a count of closing callbacks. The fake videos answer inside the request itself, so a reward
 * can be checked right after the click. Several tests press a button twice in a row, since paying,
 * logging and closing must each happen once.
 */
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupScene.h"
#include "game/ui/UiScene.h"
#include "services/AnalyticsKeys.h"
#include "shop/IShopItem.h"
#include "ui/BuyHumanPopup.h"
#include "ui/GDPRPopup.h"
#include "ui/GameKeyPopup.h"
#include "ui/GameKeyRewardButton.h"
#include "ui/PrizePopup.h"
#include "ui/RateUsPopup.h"
#include "ui/RestartScreen.h"
#include "ui/UiManager.h"
#include "ui/UiScreens.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>

using testing_popups::PopupScene;
using Message = Integration::AnalyticsKeys::Message;
using Names = Integration::AnalyticsKeys::ParameterNames;
using Keys = Integration::AnalyticsKeys::KeyNames;

namespace {

// An https address, because the popup refuses any other kind, as the second test shows.
constexpr const char* STORE_PAGE = "https://store.example/swerve";

}

TEST(RateUsPopupTest, StarsAreLoggedAndOnlyFourOrFiveOpenTheStorePage) {
    struct Case {
        int stars;
        bool later;
        // The star count expected in the log. It differs from stars when the player chooses later:
        // 4 stars are then logged as 0.
        int logged;
        bool opensStore;
    };
    for (const Case& c : {Case{3, false, 3, false}, Case{4, false, 4, true}, Case{5, false, 5, true},
                          Case{0, false, 0, false}, Case{4, true, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars, later " << c.later);
        PopupScene s;
        s.scene.settings.Override(engine::Settings::LINKS_STORE_PAGE, STORE_PAGE);
        int closed = 0;
        s.popups->ShowRateUs([&] { ++closed; });
        s.Run(1.5f);
        for (int i = 0; i < c.stars; ++i) {
            // Button names count from zero, so 3 stars means button 2. The same star is clicked
            // that many times, which must not add up, and 0 stars clicks none.
            ASSERT_TRUE(s.Click(Ui::RateUsPopup::StarButtonName(c.stars - 1)));
        }
        ASSERT_TRUE(s.Click(c.later ? Ui::RateUsPopup::LATER_BUTTON : Ui::RateUsPopup::RATE_BUTTON));
        // A second quick press of the closing button is ignored.
        s.Click(c.later ? Ui::RateUsPopup::LATER_BUTTON : Ui::RateUsPopup::RATE_BUTTON);
        s.Run(1.0f);
        EXPECT_EQ(closed, 1);
        const auto logged = s.Logged(Names::RATE_US);
        ASSERT_EQ(logged.size(), 1u);
        // Number() gives -1 for a missing parameter, so an expected 0 proves that a zero was
        // really sent.
        EXPECT_EQ(PopupScene::Number(logged[0], Keys::STAR), c.logged);
        EXPECT_EQ(s.scene.appInfo.opened,
                  c.opensStore ? std::vector<std::string>{STORE_PAGE} : std::vector<std::string>{});
        EXPECT_FALSE(PopupScene::Shown(Ui::RateUsPopup::RATE_BUTTON));
        // The popup blocks touches while it is open; a count above zero here would leave the game
        // without input.
        EXPECT_EQ(TouchManager::DisableCount(), 0u);
    }
}

TEST(RateUsPopupTest, AStorePageThatIsNotHttpsIsNotOpened) {
    PopupScene s;
    s.scene.settings.Override(engine::Settings::LINKS_STORE_PAGE, "file:///etc/passwd");
    // A null callback must be accepted as well.
    s.popups->ShowRateUs(nullptr);
    s.Run(1.5f);
    // The fifth star would normally open the page, so the address alone can be what prevents it.
    ASSERT_TRUE(s.Click(Ui::RateUsPopup::StarButtonName(4)));
    ASSERT_TRUE(s.Click(Ui::RateUsPopup::RATE_BUTTON));
    EXPECT_TRUE(s.scene.appInfo.opened.empty());
    EXPECT_TRUE(s.scene.HasError("not an https address"));
}

TEST(PopupManagerTest, ATypeWithoutTemplateShowsNothingAndNeverCallsBack) {
    PopupScene s;
    // A second manager that is given no templates; the one in the scene has the game's own.
    Ui::PopupManager& bare = engine::GameObject::Create("Bare").AddComponent<Ui::PopupManager>();
    int shows = 0;
    engine::Connection shown = Ui::PopupManager::OnPopupShow.Subscribe([&] { ++shows; });
    bool called = false;
    EXPECT_FALSE(bare.ShowPopup(PopupType::RateUs, [&] { called = true; }));
    s.Run(1.0f);
    // The show event is raised although nothing appears, so the returned false is what tells the
    // caller that no callback will come.
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(called);
}

TEST(BuyHumanPopupTest, OfTwoSkinsAtTheSamePriceTheFirstIsOfferedAndBuyingWearsItOnce) {
    PopupScene s;
    // Exactly the price of one skin; coin_a and coin_b both cost 300, so the order in the
    // catalogue decides which is offered.
    s.Model().UpdateWallet<Profile::CoinCurrency>(300.0f);
    int closed = 0;
    s.popups->ShowBuyHumanPopup([&] { ++closed; });
    s.Run(0.5f);
    auto* popup = engine::ui::Canvas::FindElement("BuyHumanPopup")->GetComponent<Ui::BuyHumanPopup>();
    ASSERT_NE(popup->BouthItem(), nullptr);
    EXPECT_EQ(popup->BouthItem()->InventoryId(), "coin_a");
    const engine::ui::Text* price = engine::ui::Canvas::FindElement(Ui::BuyHumanPopup::BUY_BUTTON)
                                        ->GetComponentInChildren<engine::ui::Text>();
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->GetText(), "300") << "the buy button shows the price";
    s.Click(Ui::BuyHumanPopup::NEXT_BUTTON);
    // Still true after the early press, so the popup has not begun to close and the purchase below
    // can go ahead.
    EXPECT_TRUE(popup->IsHideAvailable()) << "next waits for its delay";
    ASSERT_TRUE(s.Click(Ui::BuyHumanPopup::BUY_BUTTON));
    // Pressed again with no frame in between; the single purchase event below shows that it did
    // nothing.
    s.Click(Ui::BuyHumanPopup::BUY_BUTTON);
    s.Run(1.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(s.Coins(), 0);
    EXPECT_EQ(s.Model().CurrentSkinId(), "coin_a");
    const auto bought = s.Logged(Names::CHARACTER_BUY);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(PopupScene::TextOf(bought[0], Keys::CURRENCY_TYPE), "coin");
    EXPECT_EQ(PopupScene::TextOf(bought[0], Keys::PLACEMENT), "human_screen");
    EXPECT_EQ(s.Logged(Message::OFFER_CHARACTER_FOR_COINS_DONE).size(), 1u);
}

namespace {

// The game's popups, the chest popup with `reward` tuning.
std::function<void(Ui::PopupManager&)> Chests(const Ui::GameKeyReward& reward) {
    // The tuning is captured by value in both functions, because the inner one runs when the popup
    // is opened, long after Chests() has returned. PopupScene calls the outer one before it adds
    // the default templates.
    return [reward](Ui::PopupManager& popups) {
        popups.AddPopupTemplate(PopupType::GameKey, [reward](engine::Transform& parent) -> Ui::BasePopup& {
            return Ui::GameKeyPopup::Create(parent, reward);
        });
    };
}

// The three keys are paid in first because the popup spends them as it opens. On return the chests
// can be pressed.
Ui::GameKeyPopup& OpenChests(PopupScene& s, std::function<void()> closed) {
    s.Model().UpdateWallet<Profile::KeyCurrency>(3.0f);
    s.popups->ShowKeyPopup(std::move(closed));
    auto* popup = engine::ui::Canvas::FindElement("GameKeyPopup")->GetComponent<Ui::GameKeyPopup>();
    // Face up, face down, the shuffle.
    s.Run(5.0f);
    return *popup;
}

// Opens the first chest still closed, then lets a second pass unless `settle` is false; false when
// none can be pressed.
bool OpenAChest(PopupScene& s, Ui::GameKeyPopup& popup, bool settle = true) {
    for (int i = 0; i < Ui::GameKeyPopup::CHEST_COUNT; ++i) {
        // An opened chest is disabled, so searching from the start finds the next closed one. With
        // no key left none is enabled, and the result is false.
        if (popup.RewardButtons()[static_cast<std::size_t>(i)]->IsEnabled()) {
            const bool clicked = s.Click(Ui::GameKeyPopup::ChestName(i));
            if (settle) {
                s.Run(1.0f);
            }
            return clicked;
        }
    }
    return false;
}

}

TEST(GameKeyPopupTest, TheFirstChestPopupGivesItsKeySkinByTheThirdKeyAndWearsIt) {
    Ui::GameKeyReward reward;
    // With no random chance of a skin, the one handed out must come from the rule for the first
    // popup.
    reward.newHumanChance = 0.0f;
    PopupScene s(testing_popups::DefaultGoods(), true, Chests(reward));
    Ui::GameKeyPopup& popup = OpenChests(s, nullptr);
    EXPECT_EQ(s.Model().GetWallet<Profile::KeyCurrency>()->Amount(), 0.0f) << "the keys are spent on opening";
    // True while a skin is among the prizes not yet handed out. When it changes from true to false
    // over a click, that chest held the skin.
    auto skinLeft = [&popup] {
        return std::any_of(popup.AllRewards().begin(), popup.AllRewards().end(),
                           [](const Ui::RewardInfo& r) { return r.isHuman; });
    };
    for (int key = 0; key < 3; ++key) {
        // Read just before the click, and the chest is opened without settling, so the difference
        // counts just the commits made by the click itself.
        const int commits = s.scene.store.Commits();
        const bool hadSkin = skinLeft();
        ASSERT_TRUE(OpenAChest(s, popup, false));
        if (hadSkin && !skinLeft()) {
            // Owned and worn in one commit; the last key also ends the first popup's rule.
            EXPECT_EQ(s.scene.store.Commits() - commits, key == 2 ? 2 : 1) << "key " << key;
        }
        s.Run(1.0f);
    }
    // The one key skin in the default goods.
    EXPECT_EQ(s.Model().CurrentSkinId(), "key_a");
    EXPECT_FALSE(Ui::GameKeyPopup::IsFirstKeyReward());
    EXPECT_TRUE(PopupScene::Shown(Ui::GameKeyPopup::NEXT_BUTTON));
    EXPECT_FALSE(OpenAChest(s, popup)) << "no key left";
}

TEST(GameKeyPopupTest, LaterPopupsWithNoSkinChanceHoldNineCoinPrizesOfTheSteps) {
    // No skin chance, then coins from 10 to 50 in steps of 20, which gives 10, 30 and 50.
    PopupScene s(testing_popups::DefaultGoods(), true, Chests(Ui::GameKeyReward{0.0f, 10.0f, 50.0f, 20.0f}));
    // Must come before the popup opens, or the rule for the first popup would put a skin among the
    // prizes.
    Ui::GameKeyPopup::SetIsFirstKeyReward(false);
    Ui::GameKeyPopup& popup = OpenChests(s, nullptr);
    ASSERT_EQ(popup.AllRewards().size(), 9u);
    for (const Ui::RewardInfo& prize : popup.AllRewards()) {
        EXPECT_FALSE(prize.isHuman);
        EXPECT_TRUE(std::set<int>({10, 30, 50}).contains(prize.coinsCount)) << prize.coinsCount;
    }
}

TEST(GameKeyPopupTest, TheNinthChestLeavesNoMoreKeysButtonAndNoOfferOrSkipIsLogged) {
    PopupScene s(testing_popups::DefaultGoods(), true, Chests(Ui::GameKeyReward{0.0f, 10.0f, 50.0f, 20.0f}));
    Ui::GameKeyPopup::SetIsFirstKeyReward(false);
    int closed = 0;
    Ui::GameKeyPopup& popup = OpenChests(s, [&] { ++closed; });
    // Three sets of three keys open all nine chests. Videos are offered after the first and second
    // set; after the third no chest is left to spend keys on.
    for (int set = 0; set < 3; ++set) {
        for (int key = 0; key < 3; ++key) {
            ASSERT_TRUE(OpenAChest(s, popup)) << "set " << set << " key " << key;
        }
        EXPECT_FALSE(popup.IsKeyFull(0));
        if (set < 2) {
            ASSERT_TRUE(s.Click(Ui::GameKeyPopup::MORE_KEYS_BUTTON));
            // The first and last slots are full straight after the click, with no frame run, since
            // the fake video has already answered.
            EXPECT_TRUE(popup.IsKeyFull(0) && popup.IsKeyFull(2));
        }
    }
    // The second offer is requested under a placement of its own, so the two can be told apart in
    // the log.
    EXPECT_EQ(s.videos.placements,
              (std::vector<std::string>{Message::PLACEMENT_KEY, Message::PLACEMENT_KEY_SECOND}));
    EXPECT_FALSE(PopupScene::Shown(Ui::GameKeyPopup::MORE_KEYS_BUTTON));
    EXPECT_EQ(s.Logged(Message::OFFER_EXTRA_3_KEYS_SHOW).size(), 1u);
    EXPECT_EQ(s.Logged(Message::OFFER_EXTRA_SECOND_3_KEYS_SHOW).size(), 1u);
    ASSERT_TRUE(s.Click(Ui::GameKeyPopup::NEXT_BUTTON));
    s.Click(Ui::GameKeyPopup::NEXT_BUTTON);
    s.Run(1.0f);
    EXPECT_EQ(closed, 1);
    // Both offers were accepted, so closing the popup must not count either of them as skipped.
    EXPECT_TRUE(s.Logged(Message::OFFER_EXTRA_3_KEYS_SKIP).empty());
    EXPECT_TRUE(s.Logged(Message::OFFER_EXTRA_SECOND_3_KEYS_SKIP).empty());
    // Nine prizes of at least 10 each make 90 the least possible total.
    EXPECT_GE(s.Coins(), 9 * 10);
}

namespace {

// The game's popups, the gift with coin prizes of 50, 75 or 100 only.
void CoinGift(Ui::PopupManager& popups) {
    popups.AddPopupTemplate(PopupType::Prize, [](engine::Transform& parent) -> Ui::BasePopup& {
        Ui::PrizePopup& popup = Ui::PrizePopup::Create(parent);
        // These fields are set between Create() and the return, before the manager receives the
        // popup.
        popup.humanPrizeChance = 0.0f;
        popup.firstCoinValue = 50;
        popup.secondsCoinValue = 100;
        popup.coinStep = 25;
        return popup;
    });
}

// Runs no frames, unlike OpenChests(), so the caller has to wait before clicking anything.
Ui::PrizePopup& OpenGift(PopupScene& s, std::function<void()> closed) {
    s.popups->ShowGiftPopup(std::move(closed));
    return *engine::ui::Canvas::FindElement("PrizePopup")->GetComponent<Ui::PrizePopup>();
}

}

TEST(PrizePopupTest, ADoublePressOfNextPaysTheCoinsOnce) {
    PopupScene s(testing_popups::DefaultGoods(), true, CoinGift);
    int closed = 0;
    Ui::PrizePopup& popup = OpenGift(s, [&] { ++closed; });
    s.Run(0.5f);
    ASSERT_TRUE(s.Click(Ui::PrizePopup::REWARD_BUTTON));
    // The video answered during the click, so the prize is already decided and can be read.
    ASSERT_TRUE(popup.IsRewardAvailable());
    const int prize = popup.Reward().coinsCount;
    EXPECT_TRUE(prize == 50 || prize == 75 || prize == 100) << prize;
    EXPECT_EQ(s.videos.placements, std::vector<std::string>{Message::PLACEMENT_GIFT});
    // Next appears after a delay; clicking sooner would fail the assertion below.
    s.Run(2.0f);
    ASSERT_TRUE(s.Click(Ui::PrizePopup::NEXT_BUTTON));
    s.Click(Ui::PrizePopup::NEXT_BUTTON);
    s.Run(2.0f);
    // The wallet starts empty, so the balance equals one prize. A prize of 50 paid twice would
    // give 100.
    EXPECT_EQ(s.Coins(), prize);
    EXPECT_EQ(closed, 1);
}

TEST(PrizePopupTest, AFailedVideoLeavesTheGiftClosedAndNextClosesWithASkip) {
    PopupScene s(testing_popups::DefaultGoods(), true, CoinGift);
    // The request is still made, but its callback gets false, as when a video fails.
    s.videos.answer = false;
    Ui::PrizePopup& popup = OpenGift(s, nullptr);
    s.Run(0.5f);
    // The gift itself can be clicked to ask for the video, just like the reward button in the test
    // above.
    ASSERT_TRUE(s.Click(Ui::PrizePopup::GIFT_BUTTON));
    EXPECT_FALSE(popup.IsRewardAvailable());
    EXPECT_FALSE(PopupScene::Shown(Ui::PrizePopup::NEXT_BUTTON)) << "next comes after a delay";
    s.Run(2.0f);
    ASSERT_TRUE(s.Click(Ui::PrizePopup::NEXT_BUTTON));
    s.Run(1.0f);
    EXPECT_EQ(s.Coins(), 0);
    // The video was asked for but gave nothing, so leaving still counts as skipping the offer.
    EXPECT_EQ(s.Logged(Message::OFFER_GIFT_FOR_AD_SKIP).size(), 1u);
}

TEST(GdprPopupTest, StartingOfflineAsksWithNoInternetAndOnlyTickAndOkLeave) {
    // With consent not stored, the popup opens by itself at the start; no test code asks for it.
    PopupScene s({}, false);
    s.Run(0.5f);
    const auto shown = s.Logged(Names::GDPR_POPUP_SHOW);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(PopupScene::TextOf(shown[0], Keys::PLACEMENT), "no_internet");
    // OK is pressed before the box is ticked. The click may well reach the button; what must not
    // happen is that consent gets stored.
    EXPECT_FALSE(s.Click(Ui::GDPRPopup::OK_BUTTON) &&
                 s.scene.store.GetInt(Ui::PopupManager::GDPR_ACCEPT) == 1);
    ASSERT_TRUE(s.Click(Ui::GDPRPopup::ACCEPT_BUTTON));
    ASSERT_TRUE(s.Click(Ui::GDPRPopup::OK_BUTTON));
    s.Run(0.5f);
    EXPECT_EQ(s.scene.store.GetInt(Ui::PopupManager::GDPR_ACCEPT), 1);
    EXPECT_FALSE(PopupScene::Shown(Ui::GDPRPopup::OK_BUTTON));

    // Reopened from the menu, the consent is cleared until OK is pressed again.
    s.popups->ShowGdpr("menu");
    s.Run(0.5f);
    EXPECT_EQ(s.scene.store.GetInt(Ui::PopupManager::GDPR_ACCEPT), 0);
    EXPECT_EQ(PopupScene::TextOf(s.Logged(Names::GDPR_POPUP_SHOW).back(), Keys::PLACEMENT), "menu");
    ASSERT_TRUE(s.Click(Ui::GDPRPopup::ACCEPT_BUTTON));
    ASSERT_TRUE(s.Click(Ui::GDPRPopup::OK_BUTTON));
    // Read with no frame in between: consent is stored by the click, not when the popup has
    // finished closing.
    EXPECT_EQ(s.scene.store.GetInt(Ui::PopupManager::GDPR_ACCEPT), 1);
}

TEST(GdprPopupTest, TheCountryListHoldsTheCodesOfPolandSwedenAndGreece) {
    // These are ISO country codes, which differ from the language codes in places: Sweden is "se"
    // and not "sv", Greece "gr" and not "el", and the United Kingdom is "gb".
    for (const char* code : {"pl", "se", "gr", "gb", "de"}) {
        EXPECT_TRUE(Ui::PopupManager::IsGdprCountry(code)) << code;
    }
    EXPECT_FALSE(Ui::PopupManager::IsGdprCountry("us"));
}

TEST(PopupManagerTest, TheBackAndConfirmKeysGoToTheTopPopupNeverToTheScreenUnderIt) {
    struct Case {
        PopupType type;
        // The key popup's only closing choice appears once its keys are spent, and consent is never
        // dismissed by the back key.
        bool backCloses;
        bool confirmPresses;
    };
    for (const Case& c : {Case{PopupType::RateUs, true, true}, Case{PopupType::Prize, true, true},
                          Case{PopupType::BuyHuman, true, true}, Case{PopupType::GameKey, false, false},
                          Case{PopupType::GDPR, false, false}}) {
        // Every pair of popup and key gets a scene of its own, since a press can close the popup
        // or change the state behind it.
        for (const engine::Key key : {engine::Key::Back, engine::Key::Enter}) {
            SCOPED_TRACE(testing::Message()
                         << "popup " << static_cast<int>(c.type) << ", key " << static_cast<int>(key));
            // Declared before the scene, so it is destroyed after it.
            testing_ui::FakeLevelProgress progress;
            PopupScene s;
            // The restart screen underneath answers both keys with its restart button.
            Ui::UiManager& screens = Ui::UiScreens::CreateUi(0);
            s.Run(PopupScene::DT);
            screens.Level_OnLevelLosed();
            s.Run(1.0f);
            ASSERT_NE(dynamic_cast<Ui::RestartScreen*>(screens.CurrentScreen()), nullptr);
            int restarted = 0;
            engine::Connection restart = Ui::RestartScreen::OnRestartNew.Subscribe([&] { ++restarted; });

            int closed = 0;
            ASSERT_TRUE(s.popups->ShowPopup(c.type, [&] { ++closed; }));
            // Long enough for the popup to come in and for delayed buttons to appear; a key
            // pressed sooner could be ignored for that reason alone.
            s.Run(3.0f);
            Ui::BasePopup* top = s.popups->TopPopup();
            ASSERT_NE(top, nullptr);
            int pressed = 0;
            engine::ui::Button* primary = top->PrimaryButton();
            ASSERT_NE(primary, nullptr);
            // Counts presses of the popup's main button, which tells a confirm that reached the
            // popup from one that went elsewhere.
            engine::Connection counted = primary->OnClick.Subscribe([&] { ++pressed; });
            engine::Input::BeginFrame();
            engine::Input::PressKey(key);
            s.Run(PopupScene::DT);
            // Starts a new input frame after a single tick, so the key counts as pressed for that
            // tick and not during the two seconds that follow.
            engine::Input::BeginFrame();
            s.Run(2.0f);
            if (key == engine::Key::Back) {
                EXPECT_EQ(closed, c.backCloses ? 1 : 0);
                // Back closes the popup by its own path and must not act as a press of the main
                // button.
                EXPECT_EQ(pressed, 0);
            } else {
                // Closing is not checked for Enter, because pressing the main button need not
                // close the popup; the gift's, for one, may ask for a video.
                EXPECT_EQ(pressed, c.confirmPresses ? 1 : 0);
            }
            EXPECT_EQ(restarted, 0) << "the screen under the popup heard the key";
            EXPECT_NE(dynamic_cast<Ui::RestartScreen*>(screens.CurrentScreen()), nullptr);
            counted.Disconnect();
        }
    }
}
