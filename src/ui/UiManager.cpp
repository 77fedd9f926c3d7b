#include "ui/UiManager.h"

#include "ads/AdvertisingManager.h"
#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "common/TouchManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Tweens.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "services/AnalyticsKeys.h"
#include "shop/IRewardedVideoSource.h"
#include "ui/BasePopup.h"
#include "ui/BaseScreen.h"
#include "ui/CoinBar.h"
#include "ui/DeadScreen.h"
#include "ui/DebugScreen.h"
#include "ui/EndScreen.h"
#include "ui/EndScreenInfo.h"
#include "ui/ILevelProgress.h"
#include "ui/KeyBar.h"
#include "ui/LoopScaleButtonAnimation.h"
#include "ui/MenuScreen.h"
#include "ui/PopupManager.h"
#include "ui/RestartScreen.h"
#include "ui/ShopWindow.h"
#include "ui/StagesBar.h"
#include "ui/UiSettings.h"
#include "ui/UiWallet.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Ui {

namespace {

// Squat screens (tablets) at or below this height-to-width ratio use the tablet reference resolution.
constexpr float TABLET_ASPECT = 1.4f;
// A level lost before this stage index goes to the restart screen, from it on to the continue offer.
constexpr int FIRST_STAGE_WITH_CONTINUE = 2;
// From this many completed levels on, a restarted attempt offers the skip video.
constexpr int FIRST_LEVEL_WITH_SKIP = 3;

int LastCompletedLevel() {
    const ILevelProgress* progress = ILevelProgress::Current();
    return progress ? progress->LastCompletedLevel() : 0;
}

}

UiManager::UiManager() {
    instance = this;
}

UiManager::~UiManager() {
    if (instance == this) {
        instance = nullptr;
    }
}

void UiManager::SetSettings(const UiSettings& value) {
    settings = std::make_shared<const UiSettings>(value);
}

void UiManager::AddScreenTemplate(ScreenType type, ScreenTemplate make) {
    screenTemplates.emplace_back(type, std::move(make));
}

void UiManager::Awake() {
    instance = this;
    if (!settings) {
        settings = std::make_shared<const UiSettings>(UiSettings::LoadOrDefault());
    }
    connections += Level::OnGameStart.Subscribe([this] { Level_OnGameStart(); });
    connections += Level::OnAimingStopped.Subscribe([this] { Level_OnAimingStopped(); });
    connections += Level::OnLevelComplete.Subscribe(
        [this](bool isBonusLevel, int coinsCount) { Level_OnLevelComplete(isBonusLevel, coinsCount); });
    connections += Level::OnLevelLosed.Subscribe([this] { Level_OnLevelLosed(); });
    connections += Level::OnStageCompleted.Subscribe(
        [this](int stageNumber, const std::string&) { Level_OnStageCompleted(stageNumber); });
    connections += LevelManager::OnLevelCreated.Subscribe(
        [this](const std::vector<engine::Ref<Stage>>& stages, int levelNumber, bool isBonus) {
            LevelManager_OnLevelCreated(int(stages.size()), levelNumber, isBonus);
        });
    connections += LevelManager::OnLevelDestroyed.Subscribe([this] { LevelManager_OnLevelDestroyed(); });
    connections += DeadScreen::OnRestart.Subscribe([this] { RestartAttempt(); });
    connections += RestartScreen::OnRestartNew.Subscribe([this] { RestartAttempt(); });
    connections += DeadScreen::OnReborn.Subscribe([this] {
        if (keyBar) {
            keyBar->Hide();
        }
        HideCurrentAndShow(ScreenType::Game);
    });
    connections += EndScreen::OnNextLevel.Subscribe([this] {
        if (keyBar) {
            keyBar->Hide();
        }
        HideCurrentAndShow(ScreenType::Menu);
        HideSkipButton();
        isNeedSkip = false;
    });
    connections += ShopWindow::OnBackClicked.Subscribe([this] { ShopWindow_OnBackClicked(); });
    connections += MenuScreen::OnOpenShop.Subscribe([this] {
        if (stageBar) {
            stageBar->Hide();
        }
        // The offer stays open for the attempt: it comes back when the shop is left.
        HideSkipButton();
        HideCurrentAndShow(ScreenType::Shop);
    });
    connections += TouchManager::OnDebug.Subscribe([this] {
        HideCurrentAndShow(ScreenType::Debug);
        if (keyBar) {
            keyBar->Show();
        }
        NeedShowCoinBar();
    });
    connections += DebugScreen::OnSetLevel.Subscribe([this](int) { HideCurrentAndShow(ScreenType::Menu); });
    connections += DebugScreen::OnClose.Subscribe([this] {
        HideCurrentAndShow(ScreenType::Menu);
        if (keyBar) {
            keyBar->Hide();
        }
        NeedHideCoinBar();
    });
    BuildLayout();
    // The popups' prizes fly into the coin bar the way the end screens' coins do.
    PopupManager::SetCoinPayout([self = engine::Ref<UiManager>(this)](
                                    engine::Component& owner, int amount, engine::Transform* from,
                                    std::function<void(int)> onStartFly, std::function<void()> callback) {
        if (self) {
            self->PayCoinsFromPopup(owner, amount, from, std::move(onStartFly), std::move(callback));
        }
    });
    if (!canvasScaler) {
        canvasScaler = GetGameObject().GetComponentInParent<engine::ui::CanvasScaler>();
    }
    if (canvasScaler) {
        phoneReference = canvasScaler->ReferenceResolution();
        portraitMatch = canvasScaler->MatchWidthOrHeight();
    }
    FitToScreen();
}

void UiManager::BuildLayout() {
    using engine::ui::UiFactory;
    engine::ui::RectTransform::Of(GetGameObject());
    // Everything sits in a portrait frame that fills a portrait screen and stands centred, at full
    // height, on a landscape one.
    engine::GameObject& self =
        UiFactory::Element(GetGameObject(), "Frame", engine::Vector2(1080.0f, 1920.0f));
    engine::ui::RectTransform::Of(self).Stretch();
    frame = &self;
    engine::GameObject& screens = UiFactory::Element(self, "Screens", engine::Vector2(1080.0f, 1920.0f));
    engine::ui::RectTransform::Of(screens).Stretch();
    screenTransform = &screens;
    engine::GameObject& hud = UiFactory::Element(self, "Hud", engine::Vector2(1080.0f, 1920.0f));
    engine::ui::RectTransform::Of(hud).Stretch();
    hudTransform = &hud;
    stageBar = &StagesBar::Create(hud, *settings);
    keyBar = &KeyBar::Create(hud, *settings);
    coinBar = &CoinBar::Create(hud, *settings);

    engine::ui::Button& skip = GameWidgets::PillButton(
        hud, "SkipButton", "SKIP", GameWidgets::ButtonStyle::Video, engine::Vector2(300.0f, 120.0f));
    auto& rect = engine::ui::RectTransform::Of(skip.GetGameObject());
    rect.SetAnchors(engine::Vector2(1.0f, 1.0f), engine::Vector2(1.0f, 1.0f));
    rect.SetPivot(engine::Vector2(1.0f, 1.0f));
    rect.SetAnchoredPosition(engine::Vector2(-30.0f, -330.0f));
    skip.GetGameObject().AddComponent<LoopScaleButtonAnimation>().SetEndScale(1.08f);
    skipButton = &skip;
}

void UiManager::Start() {
    HideSkipButton();
    if (skipButton) {
        connections += skipButton->OnClick.Subscribe([this] { SkipClicked(); });
    }
    HideCurrentAndShow(ScreenType::Menu);
}

void UiManager::FitToScreen() {
    const engine::Vector2 screen = engine::ui::Canvas::ScreenSize();
    // The reference follows the window's shape as it is now, not as it was when the game started, so a
    // window opened wide lays out as one made wide later. A squat portrait screen (a tablet) takes the
    // tablet's reference; a landscape one letterboxes the phone's portrait column.
    const bool tablet = screen.x > 0.0f && screen.x <= screen.y && screen.y / screen.x <= TABLET_ASPECT;
    if (canvasScaler && tablet != tabletReference) {
        tabletReference = tablet;
        canvasScaler->SetReferenceResolution(tablet ? settings->ipadReferenceResolution : phoneReference);
    }
    const bool landscape = screen.x > screen.y;
    if (landscape != letterboxed && frame) {
        letterboxed = landscape;
        auto& rect = engine::ui::RectTransform::Of(*frame);
        if (landscape) {
            // Scaled by the height, the frame keeps the portrait reference width in the middle.
            const float width = canvasScaler ? canvasScaler->ReferenceResolution().x : 1080.0f;
            if (canvasScaler) {
                canvasScaler->SetMatchWidthOrHeight(1.0f);
            }
            rect.SetAnchors(engine::Vector2(0.5f, 0.0f), engine::Vector2(0.5f, 1.0f));
            rect.SetSizeDelta(engine::Vector2(width, 0.0f));
            rect.SetAnchoredPosition(engine::Vector2(0.0f));
        } else {
            if (canvasScaler) {
                canvasScaler->SetMatchWidthOrHeight(portraitMatch);
            }
            rect.Stretch();
        }
    }
    // The 3D view stands in the same portrait frame, with the same bars either side.
    if (letterboxed) {
        const float scale = canvasScaler ? canvasScaler->ScaleFactorFor(screen) : 1.0f;
        const float reference = canvasScaler ? canvasScaler->ReferenceResolution().x : 1080.0f;
        const int width = static_cast<int>(std::lround(reference * scale));
        engine::Screen::SetViewArea((static_cast<int>(screen.x) - width) / 2, 0, width, 0);
    } else {
        engine::Screen::SetViewArea(0, 0, 0, 0);
    }
}

void UiManager::Update() {
    FitToScreen();
    KeepScreensAboveBanner();
    LowerCoinBarWhenPaid();
    FitPayoutLayer();
    // The desktop's keys press the screen's own buttons through the event system, so a screen that
    // holds input back holds them back too.
    // An open popup covers the screen, so it takes the keys (the popup manager presses its buttons).
    const PopupManager* popups = PopupManager::Instance();
    if (!currentScreen || (popups && popups->TopPopup())) {
        return;
    }
    if (engine::Input::GetKeyDown(engine::Key::Back)) {
        PressKeyButton(currentScreen->BackButton());
    } else if (engine::Input::GetKeyDown(engine::Key::Enter)) {
        PressKeyButton(currentScreen->PrimaryButton());
    }
}

void UiManager::KeepScreensAboveBanner() {
    // The screens' bottom edge rises over the banner's strip while it shows, so the banner never
    // covers a button anchored to the bottom; the counters at the top stay where they are.
    if (!screenTransform) {
        return;
    }
    // The banner's height comes in pixels; the screens rise by as many of their own units, whatever
    // this canvas's scale (a landscape window's column, a tablet's reference).
    const Managers::AdvertisingManager* ads = Managers::AdvertisingManager::Instance();
    const float pixels = ads ? ads->BannerInset() : 0.0f;
    const float scale = canvasScaler ? canvasScaler->ScaleFactorFor(engine::ui::Canvas::ScreenSize()) : 1.0f;
    const float inset = pixels / scale;
    engine::ui::RectTransform& rect = engine::ui::RectTransform::Of(*screenTransform);
    const engine::Vector2 offset = rect.OffsetMin();
    if (offset.y == inset) {
        return;
    }
    rect.SetOffsetMin(engine::Vector2(offset.x, inset));
    // The elements below follow at once, not only at the next layout pass, so a tap in this frame
    // lands where the button is drawn.
    std::vector<engine::Transform*> pending(screenTransform->GetTransform().Children().begin(),
                                            screenTransform->GetTransform().Children().end());
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        if (engine::ui::RectTransform* child = t->Owner().GetComponent<engine::ui::RectTransform>()) {
            child->Recompute();
        }
        pending.insert(pending.end(), t->Children().begin(), t->Children().end());
    }
}

void UiManager::PressKeyButton(engine::ui::Button* button) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    if (!button || !events || !events->Enabled() || !button->GetGameObject().ActiveInHierarchy() ||
        !button->IsInteractable()) {
        return;
    }
    events->Click(button->GetGameObject());
}

void UiManager::OnDestroy() {
    PopupManager::SetCoinPayout({});
    if (payoutLayer) {
        engine::GameObject::Destroy(*payoutLayer);
    }
    engine::Screen::SetViewArea(0, 0, 0, 0);
    engine::Tweens::Kill(*this);
    connections.Clear();
    if (instance == this) {
        instance = nullptr;
    }
}

void UiManager::HideCurrentAndShow(ScreenType type, std::any screenInfo) {
    if (currentScreen && currentScreen->GetScreenType() == type) {
        return;
    }
    const auto& coinTypes = settings->needShowCoinsScreenTypes;
    if (std::find(coinTypes.begin(), coinTypes.end(), type) != coinTypes.end()) {
        NeedShowCoinBar();
    } else {
        NeedHideCoinBar();
    }
    auto onComplete = [self = engine::Ref<UiManager>(this), type, info = std::move(screenInfo)]() mutable {
        if (self) {
            self->ShowScreen(type, std::move(info));
        }
    };
    if (currentScreen) {
        currentScreen->Hide(std::move(onComplete));
    } else {
        onComplete();
    }
}

void UiManager::ShowScreen(ScreenType type, std::any screenInfo) {
    const auto found = std::find_if(screenTemplates.begin(), screenTemplates.end(),
                                    [type](const auto& entry) { return entry.first == type; });
    if (found == screenTemplates.end() || !screenTransform) {
        // The outgoing screen is gone; with nothing to show in its place the manager waits for the
        // next request.
        currentScreen = nullptr;
        engine::Log::Info("No screen template for {}", UiSettings::ScreenTypeName(type));
        return;
    }
    BaseScreen& screen = found->second(*screenTransform);
    screen.SetScreenType(type);
    screen.SetUiSettings(settings);
    currentScreen = &screen;
    screen.Show(std::move(screenInfo));
}

void UiManager::Later(float seconds, std::function<void()> step) {
    engine::Tweens::DelayedCall(seconds, [self = engine::Ref<UiManager>(this), step = std::move(step)] {
        if (self) {
            step();
        }
    }).SetId(*this);
}

void UiManager::SHOW_TEST_SCREEN(ScreenType type) {
    HideCurrentAndShow(type);
}

void UiManager::Level_OnGameStart() {
    HideCurrentAndShow(ScreenType::Game);
}

void UiManager::Level_OnAimingStopped() {
    HideCurrentAndShow(ScreenType::Menu);
    if (keyBar) {
        keyBar->Hide();
    }
    NeedHideCoinBar();
}

void UiManager::Level_OnLevelComplete(bool isBonusLevel, int coinsCount) {
    HideSkipButton();
    isNeedSkip = false;
    Later(settings->timeToShowEnd, [this, isBonusLevel, coinsCount] {
        if (keyBar) {
            keyBar->Show();
        }
        HideCurrentAndShow(isBonusLevel ? ScreenType::BonusEnd : ScreenType::End, EndScreenInfo{coinsCount});
    });
}

void UiManager::Level_OnLevelLosed() {
    const ILevelProgress* progress = ILevelProgress::Current();
    const int stage = progress ? progress->CurrentStageNumber() : 0;
    if (keyBar) {
        keyBar->Show();
    }
    HideSkipButton();
    isNeedSkip = false;
    if (stage < FIRST_STAGE_WITH_CONTINUE) {
        OnRestart.Raise();
        HideCurrentAndShow(ScreenType::Restart);
    } else {
        Later(settings->timeToShowDead, [this] { HideCurrentAndShow(ScreenType::Dead); });
    }
}

void UiManager::RestartAttempt() {
    if (keyBar) {
        keyBar->Hide();
    }
    HideCurrentAndShow(ScreenType::Menu);
    if (LastCompletedLevel() >= FIRST_LEVEL_WITH_SKIP) {
        ShowSkipButton();
        isNeedSkip = true;
    }
}

void UiManager::Level_OnStageCompleted(int stageNumber) {
    if (stageBar) {
        stageBar->Level_OnStageCompleted(stageNumber);
    }
}

void UiManager::LevelManager_OnLevelCreated(int stagesCount, int levelNumber, bool isBonus) {
    if (!stageBar) {
        return;
    }
    stageBar->LevelManager_OnLevelCreated(stagesCount, levelNumber, isBonus);
    if (isBonus) {
        stageBar->Hide();
    } else {
        stageBar->Show();
    }
}

void UiManager::LevelManager_OnLevelDestroyed() {
    if (stageBar) {
        stageBar->LevelManager_OnLevelDestroyed();
    }
}

void UiManager::PopupManager_OnPopupShow() {
    if (stageBar) {
        stageBar->Hide();
    }
}

void UiManager::GDPRPopup_OnGDPRPopupOpen(bool isOpen) {
    if (isOpen) {
        NeedHideCoinBar();
        if (stageBar) {
            stageBar->Hide();
        }
    } else {
        NeedShowCoinBar();
        if (stageBar) {
            stageBar->Show();
        }
    }
}

void UiManager::ShopWindow_OnBackClicked() {
    const ILevelProgress* progress = ILevelProgress::Current();
    if (stageBar && !(progress && progress->IsCurrentLevelBonus())) {
        stageBar->Show();
    }
    if (isNeedSkip) {
        ShowSkipButton();
    }
    HideCurrentAndShow(ScreenType::Menu);
}

void UiManager::ShowSkipButton() {
    ++skipToken;
    if (skipButton) {
        skipButton->GetGameObject().SetActive(true);
    }
}

void UiManager::HideSkipButton() {
    if (skipButton) {
        skipButton->GetGameObject().SetActive(false);
    }
}

void UiManager::SkipClicked() {
    Shop::IRewardedVideoSource* videos = Shop::IRewardedVideoSource::Current();
    auto done = [self = engine::Ref<UiManager>(this)](bool success) {
        if (self) {
            self->SkipFinished(success);
        }
    };
    if (!videos) {
        engine::Log::Info("No rewarded video source: the skip video is not shown");
        done(false);
        return;
    }
    videos->ShowRewardedVideo(Integration::AnalyticsKeys::Message::PLACEMENT_SKIP, SkipRequester(), done);
}

void UiManager::SkipFinished(bool success) {
    if (!success) {
        return;
    }
    if (OnSkip.HasListeners()) {
        OnSkip.Raise();
        HideCurrentAndShow(ScreenType::Menu);
    }
    HideSkipButton();
    isNeedSkip = false;
}

void UiManager::NeedShowCoinBar() {
    if (coinBar) {
        coinBar->Show();
    }
}

void UiManager::NeedHideCoinBar() {
    if (coinBar) {
        coinBar->Hide();
    }
}

engine::Vector3 UiManager::CoinPosition() const {
    return coinBar ? coinBar->CoinPosition() : GetTransform().Position();
}

void UiManager::PayCoinsFromPopup(engine::Component& owner, int amount, engine::Transform* from,
                                  std::function<void(int)> onStartFly, std::function<void()> callback) {
    // The counter is drawn under the popups and their dimmer; a popup's payout lifts it above them, so
    // the player sees the coins land on it and the number count up. It stays up while the popup is
    // open, so a chest opened after another does not blink the counter dark and bright again.
    if (auto* popup = dynamic_cast<BasePopup*>(&owner)) {
        payingPopups.emplace_back(popup);
    }
    // The flight's callback holds the lift, so it lasts until the payout's last coin has landed or the
    // flight is cut short.
    auto lift = std::make_shared<CoinBarLift>(engine::Ref<UiManager>(this));
    owner.StartRoutine(StartCoinAnimation(
        settings->CoinPayout(from), amount,
        [lift, done = std::move(callback)] {
            if (done) {
                done();
            }
        },
        std::move(onStartFly)));
}

UiManager::CoinBarLift::CoinBarLift(engine::Ref<UiManager> owner) : manager(owner) {
    if (manager) {
        ++manager->coinBarLifts;
        manager->LiftCoinBar();
    }
}

UiManager::CoinBarLift::~CoinBarLift() {
    if (manager) {
        --manager->coinBarLifts;
    }
}

void UiManager::LiftCoinBar() {
    if (coinBarLifted || !coinBar || !hudTransform) {
        return;
    }
    if (!payoutLayer) {
        engine::ui::Canvas& canvas =
            engine::ui::Canvas::Create("CoinPayoutCanvas", PopupManager::CANVAS_SORT_ORDER + 1);
        // Taps go through to the popup beneath: the counter is only shown here.
        canvas.GetGameObject().AddComponent<engine::ui::CanvasGroup>().SetBlocksRaycasts(false);
        payoutLayer = &canvas.GetGameObject();
        payoutFrame = &engine::ui::UiFactory::Element(canvas.GetGameObject(), "PayoutFrame",
                                                      engine::Vector2(1080.0f, 1920.0f));
    }
    payoutLayer->SetActive(true);
    coinBarIndex = coinBar->GetTransform().SiblingIndex();
    coinBar->GetTransform().SetParent(&payoutFrame->GetTransform(), false);
    coinBarLifted = true;
    FitPayoutLayer();
}

void UiManager::FitPayoutLayer() {
    // The layer stands exactly where the screens' frame stands, at the same scale, so the counter keeps
    // its place on screen while it is lifted.
    if (!coinBarLifted || !payoutLayer || !payoutFrame || !frame) {
        return;
    }
    auto* scaler = payoutLayer->GetComponent<engine::ui::CanvasScaler>();
    if (scaler && canvasScaler) {
        scaler->SetReferenceResolution(canvasScaler->ReferenceResolution());
        scaler->SetMatchWidthOrHeight(canvasScaler->MatchWidthOrHeight());
    }
    const engine::ui::RectTransform& from = engine::ui::RectTransform::Of(*frame);
    engine::ui::RectTransform& to = engine::ui::RectTransform::Of(*payoutFrame);
    to.SetAnchors(from.AnchorMin(), from.AnchorMax());
    to.SetPivot(from.Pivot());
    to.SetSizeDelta(from.SizeDelta());
    to.SetAnchoredPosition(from.AnchoredPosition());
    // The coins' flight aims at the counter's place in this frame.
    if (auto* canvas = payoutLayer->GetComponent<engine::ui::Canvas>()) {
        canvas->UpdateLayout();
    }
}

void UiManager::LowerCoinBarWhenPaid() {
    if (!coinBarLifted) {
        return;
    }
    std::erase_if(payingPopups,
                  [](const engine::Ref<BasePopup>& popup) { return !popup || !popup->IsHideAvailable(); });
    if (coinBarLifts > 0 || !payingPopups.empty()) {
        return;
    }
    coinBarLifted = false;
    if (coinBar && hudTransform) {
        coinBar->GetTransform().SetParent(&hudTransform->GetTransform(), false);
        coinBar->GetTransform().SetSiblingIndex(coinBarIndex);
    }
    if (payoutLayer) {
        payoutLayer->SetActive(false);
    }
}

engine::GameObject& UiManager::MakeCoin(const CoinTemplate& coinTemplate) {
    // The coins fly on the layer the counter they land on is drawn on.
    engine::GameObject& parent = coinBarLifted && payoutFrame ? *payoutFrame
                                 : frame                      ? *frame
                                                              : GetGameObject();
    if (coinTemplate) {
        return coinTemplate(parent);
    }
    GameIcon& coin = GameWidgets::IconElement(parent, "FlyingCoin", GameIconType::Coin, 96.0f);
    coin.SetRaycastTarget(false);
    return coin.GetGameObject();
}

UiManager::PendingCoins::PendingCoins(int amount) : remaining(amount) {}

UiManager::PendingCoins::~PendingCoins() {
    if (remaining > 0) {
        UiWallet::AddCoins(float(remaining));
    }
}

void UiManager::PendingCoins::Land(int amount) {
    const int credited = std::min(amount, remaining);
    remaining -= credited;
    UiWallet::AddCoins(float(credited));
}

engine::Routine UiManager::StartCoinAnimation(CoinAnimationInfo coinAnimationInfo, int reward,
                                              std::function<void()> callback,
                                              std::function<void(int)> onStartFly,
                                              CoinTemplate coinTemplate) {
    return CoinFlight(engine::Ref<UiManager>(this), std::move(coinAnimationInfo), reward, std::move(callback),
                      std::move(onStartFly), std::move(coinTemplate));
}

engine::Routine UiManager::CoinFlight(engine::Ref<UiManager> self, CoinAnimationInfo info, int reward,
                                      std::function<void()> callback, std::function<void(int)> onStartFly,
                                      CoinTemplate coinTemplate) {
    // The reward is split by the coin count; a count below one would divide by zero, so one coin then
    // carries the whole reward.
    const int count = std::max(1, info.animationsCoinsCount);
    // Coins are credited as they land. A flight cut short (its screen or popup hidden while coins are
    // still on their way, or the routine stopped) would lose the rest of a reward the game has already
    // announced, so whatever has not landed is credited when the last holder of the payout lets go.
    auto payout = std::make_shared<PendingCoins>(reward);
    int step = reward / count;
    int arrived = 0;
    for (int i = 0; i < count; ++i) {
        if (!self) {
            co_return;
        }
        const bool last = i == count - 1;
        if (last) {
            step = reward - arrived;
        } else {
            arrived += step;
        }
        engine::GameObject& coin = self->MakeCoin(coinTemplate);
        const engine::Vector3 from =
            info.coinTransform ? info.coinTransform->Position() : self->GetTransform().Position();
        coin.GetTransform().SetPosition(from);
        if (onStartFly) {
            onStartFly(step);
        }
        auto landed = [self, coinRef = engine::Ref<engine::GameObject>(&coin), step, last, callback, payout,
                       after = info.delayAfterAnimation] {
            OnCoinEndFlying.Raise();
            if (self && self->coinBar) {
                self->coinBar->CoinCollected();
            }
            payout->Land(step);
            if (last && self) {
                self->Later(after, [callback] {
                    if (callback) {
                        callback();
                    }
                });
            }
            if (coinRef) {
                engine::GameObject::Destroy(*coinRef);
            }
        };
        engine::Tweens::Move(coin.GetTransform(), self->CoinPosition(), info.moveAnimationInfo.duration)
            .SetEase(info.moveAnimationInfo.curve)
            .SetId(*self)
            .OnComplete(std::move(landed));
        co_await engine::WaitForSeconds(info.delayBetweenCoins);
    }
}

}
