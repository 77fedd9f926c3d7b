#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/StaticEvent.h"
#include "ui/BaseScreen.h"

namespace engine::ui {
class Button;
class Dropdown;
class InputField;
class Toggle;
}

namespace Ui {

/// The development screen (three fingers in a development build): set the level, add coins or a
/// key, wipe the saved game, open any popup, and open every skin.
class DebugScreen : public BaseScreen {
public:
    /// Set-level or reset pressed: the level number to play, from 0.
    static inline engine::StaticEvent<DebugScreen, int> OnSetLevel;
    /// Add-key pressed and a key was added.
    static inline engine::StaticEvent<DebugScreen> OnAddKey;
    /// Close pressed.
    static inline engine::StaticEvent<DebugScreen> OnClose;

    /// The names of the popup types in value order, as the drop-down lists them.
    static const std::vector<std::string>& PopupNames();

    /// The controls, by object name: "CloseButton", "SetLevelButton", "ResetButton", "AddKeyButton",
    /// "AddCoinButton", "ShowTestPopupButton", "LevelNumber", "CoinAmount", "TestPopupDropDown",
    /// "IsAllOpen".
    engine::ui::InputField* LevelNomber() const { return levelNomber.Get(); }
    engine::ui::InputField* CoinAmount() const { return coinAmount.Get(); }
    engine::ui::Toggle* IsAllOpen() const { return isAllOpen.Get(); }

    /// The back key: close.
    engine::ui::Button* BackButton() const override { return closeBtn.Get(); }
    /// The confirm key: close.
    engine::ui::Button* PrimaryButton() const override { return closeBtn.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::ui::Button> closeBtn;
    engine::Ref<engine::ui::Button> setLevelBtn;
    engine::Ref<engine::ui::Button> resetBtn;
    engine::Ref<engine::ui::Button> addKeyButton;
    engine::Ref<engine::ui::Button> addCoinButton;
    engine::Ref<engine::ui::Button> showTestPopupButton;
    engine::Ref<engine::ui::InputField> levelNomber;
    engine::Ref<engine::ui::InputField> coinAmount;
    engine::Ref<engine::ui::Dropdown> testPopupDropDown;
    engine::Ref<engine::ui::Toggle> isAllOpen;
    engine::Connections connections;
};

}
