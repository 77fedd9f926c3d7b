/*
 * Builds the screen of a completed level, shows the coins won and pays them out once. Awake builds
 * the layout and keeps the references the other methods work on, Show takes the amount from the
 * payload, and Start connects the button and sets the idle loops going. A press runs through
 * NextLevelClicked and StartCoinAnimation into a routine of the UiManager, which reports back
 * through two callbacks. During the payout rewardedCoinsCount keeps the full amount while
 * screenReward counts down for the label.
 */
#include "ui/EndScreen.h"

#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTweens.h"
#include "ui/EndScreenInfo.h"
#include "ui/ILevelProgress.h"
#include "ui/LoopScaleButtonAnimation.h"
#include "ui/ScreenStyle.h"
#include "ui/UiManager.h"
#include "ui/UiSettings.h"

#include <string>

namespace Ui {

void EndScreen::Awake() {
    BuildLayout("COMPLETED!");
}

void EndScreen::BuildLayout(const std::string& title) {
    using engine::ui::Color;
    using engine::ui::UiFactory;
    const UiSettings& settings = GetUiSettings();
    const float show = settings.screenShowDuration;
    engine::GameObject& root = GetGameObject();
    engine::ui::Image& dim = UiFactory::Fill(root, "Dim", Color::Hex(0x0b1730, 0.45f));
    ScreenStyle::FadeIn(*this, dim.GetGameObject(), show, 0.45f);

    const ILevelProgress* progress = ILevelProgress::Current();
    // Without a progress source the caption reads "LEVEL 0".
    const int level = progress ? progress->LastCompletedLevel() : 0;
    engine::ui::Text& levelLabel =
        ScreenStyle::Caption(root, "LevelText", "LEVEL " + std::to_string(level), 110.0f, 560.0f);
    ScreenStyle::SlideIn(*this, levelLabel.GetGameObject(), engine::Vector2(0.0f, 600.0f), show);
    engine::GameObject& ribbon =
        UiFactory::Ribbon(root, "TitleRibbon", title, engine::Vector2(760.0f, 140.0f), Color::Hex(0xff9f1c));
    engine::ui::RectTransform::Of(ribbon).SetAnchoredPosition(engine::Vector2(0.0f, 400.0f));
    ScreenStyle::PopIn(*this, ribbon, show, 0.1f);

    // The cup over a slowly turning glow: the level's idle celebration.
    engine::GameObject& glow = UiFactory::Element(root, "IdleEffect", engine::Vector2(520.0f));
    engine::ui::RectTransform::Of(glow).SetAnchoredPosition(engine::Vector2(0.0f, 90.0f));
    // A bar looks the same after half a turn, so three bars at 0, 60 and 120 degrees are enough to
    // spread the rays evenly around the circle.
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& ray =
            UiFactory::Element(glow, "Ray" + std::to_string(i), engine::Vector2(90.0f, 520.0f));
        engine::ui::Image& rayImage = ray.AddComponent<engine::ui::Image>();
        rayImage.SetShape(engine::ui::Image::Shape::RoundedRect);
        // Half the ray's width of 90, which makes its ends fully round.
        rayImage.SetCornerRadius(45.0f);
        rayImage.SetColor(Color::Hex(0xfff3b0, 0.35f));
        // The rays are decoration and must not catch taps.
        rayImage.SetRaycastTarget(false);
        engine::ui::RectTransform::Of(ray).SetLocalRotation(60.0f * float(i));
    }
    // The parent is kept, not the rays: turning it in StartIdleEffects carries all three along.
    idleEffectTransform = &glow;
    GameIcon& cupIcon = GameWidgets::IconElement(root, "Cup", GameIconType::Cup, 330.0f);
    engine::ui::RectTransform::Of(cupIcon.GetGameObject()).SetAnchoredPosition(engine::Vector2(0.0f, 90.0f));
    ScreenStyle::PopIn(*this, cupIcon.GetGameObject(), show, 0.15f);
    cup = &cupIcon.GetGameObject();

    engine::ui::Image& rewardPanel =
        UiFactory::Panel(root, "RewardPanel", engine::Vector2(520.0f, 150.0f), Color::Hex(0x2b3a55, 0.9f));
    rewardPanel.SetCornerRadius(75.0f);
    engine::ui::RectTransform::Of(rewardPanel.GetGameObject())
        .SetAnchoredPosition(engine::Vector2(0.0f, -200.0f));
    ScreenStyle::PopIn(*this, rewardPanel.GetGameObject(), show, 0.2f);
    GameIcon& coin =
        GameWidgets::IconElement(rewardPanel.GetGameObject(), "RewardCoin", GameIconType::Coin, 120.0f);
    engine::ui::RectTransform::Of(coin.GetGameObject()).SetAnchoredPosition(engine::Vector2(-160.0f, 0.0f));
    // This icon has two uses: it pulses in StartIdleEffects, and its transform is handed to the
    // payout settings below.
    coinIdleEffectTransform = &coin.GetGameObject();
    engine::ui::Text& reward = UiFactory::Label(rewardPanel.GetGameObject(), "CoinsRewardText", "0", 84.0f,
                                                engine::Vector2(300.0f, 130.0f), Color::Hex(0xffd84a));
    engine::ui::RectTransform::Of(reward.GetGameObject()).SetAnchoredPosition(engine::Vector2(60.0f, 0.0f));

    engine::ui::Button& next = GameWidgets::PillButton(
        root, "NextLevelButton", "NEXT", GameWidgets::ButtonStyle::Primary, engine::Vector2(520.0f, 170.0f));
    engine::ui::RectTransform::Of(next.GetGameObject()).SetAnchoredPosition(engine::Vector2(0.0f, -560.0f));
    next.GetGameObject().AddComponent<LoopScaleButtonAnimation>().SetEndScale(1.08f);
    ScreenStyle::PopIn(*this, next.GetGameObject(), show, 0.3f);

    levelText = &levelLabel;
    coinsRewardText = &reward;
    nextLevelButton = &next;
    // Needs the coin icon built above, since its transform is where the payout's coins start.
    coinAnimationInfo = settings.CoinPayout(&coin.GetTransform());
}

void EndScreen::Show(std::any screenInfo) {
    BaseScreen::Show(std::move(screenInfo));
    // The argument has been moved from, so the payload is read from currentScreenInfo, which the
    // base call must have filled. The pointer form of any_cast gives null for an empty payload or
    // another type instead of throwing; the amount and the label then stay as they were.
    if (const EndScreenInfo* info = std::any_cast<EndScreenInfo>(&currentScreenInfo)) {
        rewardedCoinsCount = info->coinsCount;
        ShowReward(rewardedCoinsCount);
    }
}

// Changes the label only; callers keep screenReward and rewardedCoinsCount up to date themselves.
void EndScreen::ShowReward(int value) {
    if (coinsRewardText) {
        coinsRewardText->SetText(std::to_string(value));
    }
}

void EndScreen::Start() {
    if (nextLevelButton) {
        // The call goes through the virtual NextLevelClicked, so a derived screen's override
        // handles the press.
        connections += nextLevelButton->OnClick.Subscribe([this] { NextLevelClicked(); });
    }
    StartIdleEffects();
}

void EndScreen::StartIdleEffects() {
    if (idleEffectTransform) {
        // One turn takes 8 seconds. A full turn ends in the pose it began with, and the linear
        // ease keeps the speed constant, so the endless loop shows no seam.
        engine::Tweens::LocalRotate(idleEffectTransform->GetTransform(), engine::Vector3(0.0f, 0.0f, 360.0f),
                                    8.0f, engine::RotateMode::FastBeyond360)
            .SetLoops(-1)
            .SetEase(engine::Ease::Linear)
            .SetId(*this);
    }
    if (coinIdleEffectTransform) {
        // Grows to 1.12 in half a second and shrinks back in the next, one beat per second.
        engine::Tweens::Scale(coinIdleEffectTransform->GetTransform(), 1.12f, 0.5f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutQuad)
            .SetId(*this);
    }
}

// The button is switched off before the payout starts, so further taps are stopped here as well as
// by the paying flag.
void EndScreen::NextLevelClicked() {
    if (nextLevelButton) {
        nextLevelButton->SetInteractable(false);
    }
    StartCoinAnimation();
}

void EndScreen::StartCoinAnimation() {
    // A second payout of the same screen would pay the level twice.
    if (paying) {
        return;
    }
    paying = true;
    screenReward = rewardedCoinsCount;
    UiManager* manager = UiManager::Instance();
    // The next level is still announced without a manager: the button is already disabled, so the
    // player could not leave by pressing it again.
    if (!manager) {
        engine::Log::Error("No screen manager to pay {} coins; the game goes on to the next level",
                           rewardedCoinsCount);
        OnNextLevel.Raise();
        return;
    }
    // The end callback needs no screen because the event is static. The step callback holds a Ref
    // and tests it, as a step may arrive after the screen is gone. A reward of 30 paid in steps of
    // 10 shows 20, 10 and 0.
    StartRoutine(manager->StartCoinAnimation(
        coinAnimationInfo, rewardedCoinsCount, [] { OnNextLevel.Raise(); },
        [self = engine::Ref<EndScreen>(this)](int step) {
            if (self) {
                self->screenReward -= step;
                self->ShowReward(self->screenReward);
            }
        }));
}

// Disconnects the click handler, which captures this screen, before the base teardown.
void EndScreen::OnDestroy() {
    connections.Clear();
    BaseScreen::OnDestroy();
}

}
