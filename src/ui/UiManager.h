#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/StaticEvent.h"
#include "shop/RewardedRequester.h"
#include "ui/CoinAnimationInfo.h"
#include "ui/ScreenType.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class CanvasScaler;
}

namespace Ui {

class BasePopup;
class BaseScreen;
class CoinBar;
class KeyBar;
class StagesBar;
struct UiSettings;

/// The one screen manager of the game scene. Exactly one full-screen view is current at a time; the
/// manager replaces it in answer to the level's, the screens', the popups' and the touch gate's
/// events, drives the three counters at the top (coins, keys, stages), owns the skip-level video
/// button and runs the coin flight that pays coins into the wallet coin by coin. Screens are built
/// from their templates for each showing and destroyed when hidden. Every delayed step is a tween
/// identified by the manager, killed when it is destroyed. Main thread only.
class UiManager : public engine::Component {
public:
    /// Builds a screen, inactive, under the given parent; `Show` activates it.
    using ScreenTemplate = std::function<BaseScreen&(engine::GameObject& parent)>;
    /// Builds one flying coin under the given parent.
    using CoinTemplate = std::function<engine::GameObject&(engine::GameObject& parent)>;

    /// One flying coin has landed in the coin bar.
    static inline engine::StaticEvent<UiManager> OnCoinEndFlying;
    /// A level was lost too early for a continue offer.
    static inline engine::StaticEvent<UiManager> OnRestart;
    /// The player watched the skip video.
    static inline engine::StaticEvent<UiManager> OnSkip;

    UiManager();
    /// Clears `Instance` when it is this manager.
    ~UiManager() override;

    /// The manager of the game scene, or nullptr; set when it is created, cleared when destroyed.
    static UiManager* Instance() { return instance; }

    /// The designers' values (content/tuning/ui.json is read on wake when none were given); set before
    /// the object wakes.
    void SetSettings(const UiSettings& value);
    /// The template of screen `type`; the first one added for a type is used.
    void AddScreenTemplate(ScreenType type, ScreenTemplate make);
    /// The canvas scaler whose reference resolution turns to the tablet one on squat screens (the
    /// one above the manager when none is given).
    void SetCanvasScaler(engine::ui::CanvasScaler* value) { canvasScaler = value; }

    /// The coin flight: `reward` coins paid in `coinAnimationInfo.animationsCoinsCount` flying coins
    /// (the last one carrying the remainder), each credited to the wallet when it lands. `onStartFly`
    /// gets each coin's amount as it leaves, `callback` runs `delayAfterAnimation` seconds after the
    /// last landing; either may be empty. `coinTemplate` may be empty (the manager's own coin). The
    /// caller runs the routine on its own behalf, so it stops with the caller.
    engine::Routine StartCoinAnimation(CoinAnimationInfo coinAnimationInfo, int reward,
                                       std::function<void()> callback, std::function<void(int)> onStartFly,
                                       CoinTemplate coinTemplate = {});
    /// Shows or hides the coin bar.
    void NeedShowCoinBar();
    void NeedHideCoinBar();
    /// World position of the coin bar's coin icon (screen pixels).
    engine::Vector3 CoinPosition() const;
    /// True while the coin bar and its flying coins are drawn above the popups: from the start of a
    /// popup's coin payout until its last coin has landed and the popup has started hiding.
    bool IsCoinBarAbovePopups() const { return coinBarLifted; }
    /// Debug entry point: switches to screen `type` with no payload.
    void SHOW_TEST_SCREEN(ScreenType type);

    /// The level's and the level manager's events (subscribed when the manager is created).
    void Level_OnGameStart();
    void Level_OnAimingStopped();
    void Level_OnLevelComplete(bool isBonusLevel, int coinsCount);
    void Level_OnLevelLosed();
    void Level_OnStageCompleted(int stageNumber);
    void LevelManager_OnLevelCreated(int stagesCount, int levelNumber, bool isBonus);
    void LevelManager_OnLevelDestroyed();
    /// The popups' and the shop window's events.
    void PopupManager_OnPopupShow();
    void GDPRPopup_OnGDPRPopupOpen(bool isOpen);
    void ShopWindow_OnBackClicked();

    /// The current screen, or nullptr.
    BaseScreen* CurrentScreen() const { return currentScreen.Get(); }
    /// The counters.
    StagesBar* GetStagesBar() const { return stageBar.Get(); }
    KeyBar* GetKeyBar() const { return keyBar.Get(); }
    CoinBar* GetCoinBar() const { return coinBar.Get(); }
    /// The skip-level video button.
    engine::ui::Button* SkipButton() const { return skipButton.Get(); }
    /// True while the skip offer is open for the current attempt.
    bool IsNeedSkip() const { return isNeedSkip; }
    /// The requester passed with the skip video (a new one each time the button is brought back).
    Shop::RewardedRequester SkipRequester() const {
        return Shop::RewardedRequester::Token("skip", skipToken);
    }
    /// True while the layout stands letterboxed in the middle of a landscape screen.
    bool IsLetterboxed() const { return letterboxed; }
    /// The parent of the screens.
    engine::GameObject* ScreenTransform() const { return screenTransform.Get(); }

    /// Clicks `button` through the event system as a key press would; nothing when it is null, hidden,
    /// not interactable or while input is held.
    static void PressKeyButton(engine::ui::Button* button);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HideCurrentAndShow(ScreenType type, std::any screenInfo = {});
    void ShowScreen(ScreenType type, std::any screenInfo);
    void ShowSkipButton();
    void HideSkipButton();
    void SkipClicked();
    void SkipFinished(bool success);
    void RestartAttempt();
    void Later(float seconds, std::function<void()> step);
    void BuildLayout();
    void FitToScreen();
    void KeepScreensAboveBanner();
    /// The part of one coin payout that has not landed yet; credited on destruction if a flight is cut.
    struct PendingCoins {
        explicit PendingCoins(int amount);
        ~PendingCoins();
        PendingCoins(const PendingCoins&) = delete;
        PendingCoins& operator=(const PendingCoins&) = delete;
        /// Credits one landed coin's share (never more than what is left).
        void Land(int amount);
        int remaining;
    };

    /// Keeps the coin bar above the popups while a popup's payout is on its way; the last holder of
    /// the payout lets it go.
    struct CoinBarLift {
        explicit CoinBarLift(engine::Ref<UiManager> manager);
        ~CoinBarLift();
        CoinBarLift(const CoinBarLift&) = delete;
        CoinBarLift& operator=(const CoinBarLift&) = delete;
        engine::Ref<UiManager> manager;
    };
    void PayCoinsFromPopup(engine::Component& owner, int amount, engine::Transform* from,
                           std::function<void(int)> onStartFly, std::function<void()> callback);
    void LiftCoinBar();
    void FitPayoutLayer();
    void LowerCoinBarWhenPaid();

    static engine::Routine CoinFlight(engine::Ref<UiManager> self, CoinAnimationInfo info, int reward,
                                      std::function<void()> callback, std::function<void(int)> onStartFly,
                                      CoinTemplate coinTemplate);
    engine::GameObject& MakeCoin(const CoinTemplate& coinTemplate);

    static inline UiManager* instance = nullptr;

    std::shared_ptr<const UiSettings> settings;
    std::vector<std::pair<ScreenType, ScreenTemplate>> screenTemplates;
    engine::ui::CanvasScaler* canvasScaler = nullptr;
    engine::Ref<engine::GameObject> frame;
    bool letterboxed = false;
    float portraitMatch = 0.0f;
    engine::Vector2 phoneReference{1080.0f, 1920.0f};
    bool tabletReference = false;
    engine::Ref<engine::GameObject> screenTransform;
    engine::Ref<engine::GameObject> hudTransform;
    engine::Ref<BaseScreen> currentScreen;
    engine::Ref<StagesBar> stageBar;
    engine::Ref<KeyBar> keyBar;
    engine::Ref<CoinBar> coinBar;
    // The layer above the popups that a popup's payout lifts the coin bar to, and what it needs to put
    // the bar back where it was.
    engine::Ref<engine::GameObject> payoutLayer;
    engine::Ref<engine::GameObject> payoutFrame;
    bool coinBarLifted = false;
    int coinBarLifts = 0;
    std::size_t coinBarIndex = 0;
    std::vector<engine::Ref<BasePopup>> payingPopups;
    engine::Ref<engine::ui::Button> skipButton;
    bool isNeedSkip = false;
    static inline std::uint64_t skipToken = 0;
    engine::Connections connections;
};

}
