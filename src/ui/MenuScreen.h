#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "ui/BaseScreen.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
}
class GameIcon;
namespace Shop {
class IShop;
}

namespace Ui {

/// The screen before each attempt: a swipe invitation with the tutorial hand over the pitch, the
/// shop button (flagged when a skin is newly affordable) and the settings gear, which opens a small
/// panel with the vibration switch and, once consent was given, the privacy button. Swipes on the
/// pitch pass through it to the kick input.
class MenuScreen : public BaseScreen {
public:
    /// The shop button was pressed.
    static inline engine::StaticEvent<MenuScreen> OnOpenShop;
    /// A menu was shown (before each attempt, and back from the shop).
    static inline engine::StaticEvent<MenuScreen> OnMenuShown;
    /// This menu got its first pointer press.
    engine::Event<> OnGameStarted;

    /// Base show, then opens the shop service and follows its show room for the marker.
    void Show(std::any screenInfo) override;
    /// Stops following the shop, closes it and hides, giving input back at once so the swipe that
    /// starts the attempt is not cut.
    void Hide(std::function<void()> onComplete) override;

    /// True while the settings panel is open.
    bool InSettings() const { return inSettings; }
    /// The back key closes the settings panel (through the gear that opened it); with the panel closed
    /// the menu has no way back.
    engine::ui::Button* BackButton() const override { return inSettings ? settingsButton.Get() : nullptr; }
    /// The buttons, by their object names "SettingsButton", "VibroButton", "GdprButton", "ShopButton".
    engine::ui::Button* SettingsButton() const { return settingsButton.Get(); }
    engine::ui::Button* VibroButton() const { return vibroButton.Get(); }
    engine::ui::Button* GdprButton() const { return gdprButton.Get(); }
    engine::ui::Button* ShopButton() const { return shopButton.Get(); }
    /// The marker on the shop button.
    engine::GameObject* NewAvailableForPurchase() const { return newAvailableForPurchase.Get(); }
    /// True while the vibration button shows the "on" icon.
    bool ShowsVibroOn() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Shop::IShop* CurrentShop() const;
    void BuildLayout();
    void UpdateMarker();
    void SettingsClicked();
    void VibroClicked();
    void GdprClicked();
    void ShowVibro(bool on);
    void MoveBy(engine::GameObject& target, const engine::Vector3& by, float after);
    /// Mirrors the corner buttons and the tutorial hand to the other side when the chosen hand is not
    /// the one they are laid out for.
    void ApplyHand(bool left);
    /// Opens or closes the settings panel (the sound, music, vibration and hand switches).
    void ShowSettingsPanel(bool show);
    void FadeTo(engine::GameObject& button, float alpha, float after);

    bool isGameStarted = false;
    bool inSettings = false;
    bool shopOpen = false;
    AnimationInfo settingAnim1;
    engine::Vector3 offset1{0.0f};
    engine::Vector3 offset2{0.0f};
    engine::Ref<engine::ui::Button> settingsButton;
    engine::Ref<engine::ui::Button> vibroButton;
    engine::Ref<engine::ui::Button> gdprButton;
    engine::Ref<engine::ui::Button> shopButton;
    engine::Ref<GameIcon> settingsImage;
    engine::Ref<GameIcon> vibroImage;
    engine::Ref<engine::GameObject> newAvailableForPurchase;
    engine::Ref<engine::GameObject> tutorialHand;
    engine::Ref<engine::GameObject> settingsPanel;
    bool laidOutLeftHanded = false;
    engine::Connection showRoomConnection;
    engine::Connections connections;
};

}
