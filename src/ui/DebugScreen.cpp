/*
 * Builds a panel of test controls in code and connects each button to the wallet, the key-value
 * store, the statistics manager or the popup opener. Awake creates the controls and keeps
 * references to them, Start subscribes the handlers, and OnDestroy drops them. Start uses the
 * button references without a check, so Awake must have run first. The screen changes no level
 * itself: it raises an event with the number and leaves the rest to the listeners.
 */
#include "ui/DebugScreen.h"

#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "profile/StatisticsManager.h"
#include "ui/IPopupOpener.h"
#include "ui/UiWallet.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

namespace Ui {

namespace {

// Keys a chest takes; the debug key button fills the bar up to it.
constexpr int MAX_KEYS_BEFORE_ADD = 2;

// The whole text as a decimal integer, or nothing.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first character that is not part of the number, so "12a" leaves ptr
    // short of end and is refused. A number too large for int, such as 99999999999, sets ec
    // instead. The minus sign is accepted, a leading space or plus sign is not.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

void Place(engine::GameObject& element, float x, float y) {
    engine::ui::RectTransform::Of(element).SetAnchoredPosition(engine::Vector2(x, y));
}

}

// The drop-down's value goes to SHOW_TEST_POPUP without any translation, so inserting or
// reordering a name here changes which popup a choice opens.
const std::vector<std::string>& DebugScreen::PopupNames() {
    static const std::vector<std::string> names{"GameKey", "Prize", "BuyHuman", "GDPR", "RateUs"};
    return names;
}

void DebugScreen::Awake() {
    using engine::ui::Color;
    using engine::ui::UiFactory;
    using Style = GameWidgets::ButtonStyle;
    engine::GameObject& root = GetGameObject();
    engine::ui::Image& panel =
        UiFactory::Panel(root, "Panel", engine::Vector2(960.0f, 1300.0f), Color::Hex(0xf4f6fb));
    engine::GameObject& p = panel.GetGameObject();
    // Below the stage bar, which stays up on this screen, so the title ribbon is not covered.
    engine::ui::RectTransform::Of(p).SetAnchoredPosition(engine::Vector2(0.0f, -90.0f));
    Place(UiFactory::Ribbon(p, "Title", "DEBUG", engine::Vector2(600.0f, 130.0f)), 0.0f, 640.0f);
    // Fields and buttons share a height of 110 and the rows below step down by 150 (430, 280, 130,
    // -20), which leaves 40 between rows.
    const engine::Vector2 field(420.0f, 110.0f);
    const engine::Vector2 button(400.0f, 110.0f);
    levelNomber = &UiFactory::Field(p, "LevelNumber", "level", field);
    Place(levelNomber->GetGameObject(), -230.0f, 430.0f);
    setLevelBtn = &GameWidgets::PillButton(p, "SetLevelButton", "SET LEVEL", Style::Primary, button);
    Place(setLevelBtn->GetGameObject(), 230.0f, 430.0f);
    coinAmount = &UiFactory::Field(p, "CoinAmount", "coins", field);
    Place(coinAmount->GetGameObject(), -230.0f, 280.0f);
    addCoinButton = &GameWidgets::PillButton(p, "AddCoinButton", "ADD COINS", Style::Price, button);
    Place(addCoinButton->GetGameObject(), 230.0f, 280.0f);
    // The content type does not replace the check in ParseInt, which still has to turn down an
    // empty field or a number beyond int.
    levelNomber->SetContentType(engine::ui::InputField::ContentType::IntegerNumber);
    coinAmount->SetContentType(engine::ui::InputField::ContentType::IntegerNumber);
    addKeyButton = &GameWidgets::PillButton(p, "AddKeyButton", "ADD KEY", Style::Secondary, button);
    Place(addKeyButton->GetGameObject(), -230.0f, 130.0f);
    resetBtn = &GameWidgets::PillButton(p, "ResetButton", "RESET ALL", Style::Danger, button);
    Place(resetBtn->GetGameObject(), 230.0f, 130.0f);
    testPopupDropDown = &UiFactory::DropdownBox(p, "TestPopupDropDown", field);
    Place(testPopupDropDown->GetGameObject(), -230.0f, -20.0f);
    showTestPopupButton =
        &GameWidgets::PillButton(p, "ShowTestPopupButton", "SHOW POPUP", Style::Secondary, button);
    Place(showTestPopupButton->GetGameObject(), 230.0f, -20.0f);
    engine::ui::Text& allLabel =
        UiFactory::Label(p, "IsAllOpenLabel", "ALL SKINS OPEN", 50.0f, engine::Vector2(500.0f, 100.0f),
                         Color::Hex(0x1d2a3a), Color::Hex(0xffffff, 0.0f));
    Place(allLabel.GetGameObject(), -150.0f, -180.0f);
    const Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    // Starts at the manager's current state, or off when there is no manager. Flipping the switch
    // does nothing by itself; the close handler in Start writes the value back.
    isAllOpen = &UiFactory::Switch(p, "IsAllOpen", statistics && statistics->IsAllCharacterOpen());
    Place(isAllOpen->GetGameObject(), 250.0f, -180.0f);
    closeBtn =
        &GameWidgets::PillButton(p, "CloseButton", "CLOSE", Style::Primary, engine::Vector2(500.0f, 140.0f));
    Place(closeBtn->GetGameObject(), 0.0f, -480.0f);
}

void DebugScreen::Start() {
    if (testPopupDropDown) {
        testPopupDropDown->SetOptions(PopupNames());
    }
    // The skin setting is stored before OnClose is raised, so listeners already find the new
    // value.
    connections += closeBtn->OnClick.Subscribe([this] {
        if (Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance()) {
            statistics->SetIsAllCharacterOpen(isAllOpen && isAllOpen->IsOn());
        }
        OnClose.Raise();
    });
    connections += addCoinButton->OnClick.Subscribe([this] {
        if (std::optional<int> amount = ParseInt(coinAmount ? coinAmount->GetText() : std::string())) {
            UiWallet::AddCoins(float(*amount));
        }
    });
    connections += addKeyButton->OnClick.Subscribe([] {
        // With 2 keys held the test still passes, so a press can ask for a third; from 3 on it
        // does nothing. AddKeys runs only after the count check, and the event needs its success.
        if (UiWallet::Keys() <= MAX_KEYS_BEFORE_ADD && UiWallet::AddKeys(1.0f)) {
            OnAddKey.Raise();
        }
    });
    connections += setLevelBtn->OnClick.Subscribe([this] {
        // Typing 7 raises 6. The max lifts the lowest int by one first, so that subtracting 1
        // cannot overflow.
        if (std::optional<int> level = ParseInt(levelNomber ? levelNomber->GetText() : std::string())) {
            // The player counts levels from 1, the game from 0.
            OnSetLevel.Raise(std::max(*level, std::numeric_limits<int>::min() + 1) - 1);
        }
    });
    // The store is wiped before level 0 is announced, so listeners that read it start from empty
    // data. Without a store the level event is still raised.
    connections += resetBtn->OnClick.Subscribe([] {
        if (platform::IKeyValueStore* store = platform::PlatformServices::Current().store) {
            store->DeleteAll();
        }
        OnSetLevel.Raise(0);
    });
    connections += showTestPopupButton->OnClick.Subscribe([this] {
        if (IPopupOpener* popups = IPopupOpener::Current(); popups && testPopupDropDown) {
            popups->SHOW_TEST_POPUP(testPopupDropDown->Value());
        }
    });
}

// The handlers capture this screen, so they are disconnected before the base class tears it down.
void DebugScreen::OnDestroy() {
    connections.Clear();
    BaseScreen::OnDestroy();
}

}
