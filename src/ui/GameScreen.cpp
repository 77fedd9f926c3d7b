/*
 * Builds the play overlay and keeps its bonus counters up to date. `Awake` creates both counters
 * and the announcers, then listens to two static stage events: a shot empties a ball, and
 * collected coins add to the total. Both counters are built on every level and merely switched off
 * when it is not a bonus one, so the handlers and accessors work alike in either case.
 */
#include "ui/GameScreen.h"

#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "levels/BonusStage.h"
#include "levels/Stage.h"
#include "ui/AnnouncerController.h"
#include "ui/ILevelProgress.h"
#include "ui/ScreenStyle.h"
#include "ui/UiSettings.h"

#include <string>

namespace Ui {

namespace {

// Makes a rounded bar hung from the top centre of `parent`. Anchor and pivot are both at the top
// edge, so `y` is negative and -170 puts the bar's top 170 below the parent's.
engine::GameObject& TopPill(engine::GameObject& parent, const std::string& name, float width, float y) {
    engine::ui::Image& pill = engine::ui::UiFactory::Panel(parent, name, engine::Vector2(width, 110.0f),
                                                           engine::ui::Color::Hex(0x2b3a55, 0.85f));
    // Half of the 110 height, which makes the ends fully round.
    pill.SetCornerRadius(55.0f);
    // The bar only displays, so it should not catch touches meant for the game.
    pill.SetRaycastTarget(false);
    auto& rect = engine::ui::RectTransform::Of(pill.GetGameObject());
    rect.SetAnchors(engine::Vector2(0.5f, 1.0f), engine::Vector2(0.5f, 1.0f));
    rect.SetPivot(engine::Vector2(0.5f, 1.0f));
    rect.SetAnchoredPosition(engine::Vector2(0.0f, y));
    return pill.GetGameObject();
}

}

GameScreen::GameScreen() {
    // This screen comes up while the player's first swipe is under way; switching input off would drop
    // that swipe, so a player who aimed for longer than the menu takes to leave lost the kick. Set
    // here, not in Awake: the screen wakes inside its own Show, after the flag was read.
    SetIsNeedDisableTouchOnShow(false);
}

void GameScreen::Awake() {
    using engine::ui::UiFactory;
    engine::GameObject& root = GetGameObject();
    const float show = GetUiSettings().screenShowDuration;
    engine::GameObject& balls = TopPill(root, "BallsCount", 330.0f, -170.0f);
    auto& row = balls.AddComponent<engine::ui::HorizontalLayoutGroup>();
    row.SetSpacing(14.0f);
    row.SetChildAlignment(engine::ui::TextAnchor::MiddleCenter);
    // Makes exactly `SHOTS` icons; `BonusStage_OnShot` relies on this when it indexes them by the
    // shots left.
    for (int i = 0; i < SHOTS; ++i) {
        ballsImage.emplace_back(
            &GameWidgets::IconElement(balls, "Ball" + std::to_string(i), GameIconType::BallFull, 86.0f));
    }
    // The bar above spans 170 to 280 from the top, so starting at 300 leaves a gap of 20.
    engine::GameObject& coins = TopPill(root, "BonusCoinBar", 300.0f, -300.0f);
    GameIcon& coin = GameWidgets::IconElement(coins, "CoinIcon", GameIconType::Coin, 90.0f);
    engine::ui::RectTransform::Of(coin.GetGameObject()).SetAnchoredPosition(engine::Vector2(-90.0f, 0.0f));
    engine::ui::Text& text =
        UiFactory::Label(coins, "CoinBarText", "0", 60.0f, engine::Vector2(180.0f, 100.0f));
    engine::ui::RectTransform::Of(text.GetGameObject()).SetAnchoredPosition(engine::Vector2(40.0f, 0.0f));
    // The offsets differ so that both bars start clear of the top edge: this one's bottom is at
    // 280 and the other's at 410, and 400 and 530 each put it 120 above.
    ScreenStyle::SlideIn(*this, balls, engine::Vector2(0.0f, 400.0f), show);
    ScreenStyle::SlideIn(*this, coins, engine::Vector2(0.0f, 530.0f), show);
    announcers = &AnnouncerController::Create(root, GetUiSettings());
    ballsCount = &balls;
    coinBar = &coins;
    coinBarText = &text;

    connections += BonusStage::OnShot.Subscribe([this] { BonusStage_OnShot(); });
    connections += Stage::OnCoinsCollected.Subscribe([this](int count) {
        // The total is kept apart from the label, so it stays right even if the label is gone.
        coinAmount += count;
        if (coinBarText) {
            coinBarText->SetText(std::to_string(coinAmount));
        }
    });
    const ILevelProgress* progress = ILevelProgress::Current();
    // Without a progress source the level counts as a regular one and the counters stay hidden.
    const bool bonus = progress && progress->IsCurrentLevelBonus();
    balls.SetActive(bonus);
    coins.SetActive(bonus);
}

void GameScreen::BonusStage_OnShot() {
    if (shotsCount <= 0) {
        return;
    }
    // Lowered before use, so the count is the index of the ball to empty: the first shot goes from
    // 3 to 2 and empties ball 2, the last empties ball 0.
    --shotsCount;
    if (GameIcon* ball = ballsImage[std::size_t(shotsCount)].Get()) {
        ball->SetType(GameIconType::BallEmpty);
    }
}

std::vector<bool> GameScreen::BallsFull() const {
    std::vector<bool> full;
    for (const engine::Ref<GameIcon>& ball : ballsImage) {
        // Read from the icons themselves, not from `shotsCount`; a missing icon counts as empty.
        full.push_back(ball && ball->Type() == GameIconType::BallFull);
    }
    return full;
}

void GameScreen::OnDestroy() {
    // The handlers capture this screen while the events are static and outlive it, so they must be
    // disconnected here.
    connections.Clear();
    BaseScreen::OnDestroy();
}

}
