/*
 * Builds the main menu in code and drives it: the settings buttons that slide out of the gear, the
 * shop button with its marker, and the touch that starts the game. Awake copies the animation
 * settings and builds the layout, Start connects the clicks, and Show and Hide bracket the time
 * the shop is open. The slides are relative moves, so inSettings, the two offsets and the buttons'
 * current positions have to stay in step. Delayed steps read inSettings when they run, not when
 * they are scheduled.
 */
#include "ui/MenuScreen.h"

#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "common/ServiceLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTweens.h"
#include "platform/IKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "services/AnalyticsKeys.h"
#include "services/AnalyticsManager.h"
#include "services/PlayerSettings.h"
#include "services/Taptics.h"
#include "shell/AvailableItemsHighlightManager.h"
#include "shop/IShop.h"
#include "shop/TamroShopCategory.h"
#include "ui/HandedLayout.h"
#include "ui/IPopupOpener.h"
#include "ui/LoopScaleButtonAnimation.h"
#include "ui/ScreenStyle.h"
#include "ui/SettingsPanel.h"
#include "ui/TutorialAnimation.h"
#include "ui/UiSettings.h"

namespace Ui {

namespace {

constexpr float CORNER_BUTTON = 150.0f;
constexpr float CORNER_MARGIN = 60.0f;

// Looks for a child named exactly "Icon"; without it the result is null and the callers leave the
// icon alone.
GameIcon* IconOf(const engine::ui::Button* button) {
    if (!button) {
        return nullptr;
    }
    engine::Transform* child = button->GetTransform().Find("Icon");
    return child ? child->Owner().GetComponent<GameIcon>() : nullptr;
}

// Places a bottom corner element as the right-handed layout has it, mirrored for a left hand.
void PlaceBottom(engine::GameObject& element, float anchorX, const engine::Vector2& position, bool left) {
    // The pivot is the centre, so `position` gives the element's middle: a 150-unit button at x =
    // 135 begins 60 units from the edge. Mirrored, anchor 0 with x 135 becomes anchor 1 with x
    // -135.
    HandedLayout::Place(engine::ui::RectTransform::Of(element),
                        HandedLayout::Spot{engine::Vector2(anchorX, 0.0f), engine::Vector2(0.5f), position},
                        left);
}

// For offsets that need no change of anchor: (260, 140) becomes (-260, 140).
engine::Vector2 Handed(const engine::Vector2& v, bool left) {
    return left ? engine::Vector2(-v.x, v.y) : v;
}

}

Shop::IShop* MenuScreen::CurrentShop() const {
    // Fetched anew each time: the registry and its shop may be torn down before this screen.
    ServiceLocator* locator = ServiceLocator::Instance();
    return locator ? locator->Get<Shop::IShop>() : nullptr;
}

void MenuScreen::Awake() {
    // Switching input off drops the presses under way, and the swipe that starts the attempt is one:
    // the menu never blocks input while it hides.
    SetIsNeedDisableTouchOnHide(false);
    const UiSettings& settings = GetUiSettings();
    settingAnim1 = settings.settingAnim1;
    offset1 = settings.offset1;
    offset2 = settings.offset2;
    // Comes after the copies, because the layout flips the offsets in place for a left-handed
    // player.
    BuildLayout();
}

void MenuScreen::BuildLayout() {
    using engine::ui::UiFactory;
    engine::GameObject& root = GetGameObject();
    const float show = GetUiSettings().screenShowDuration;
    const bool left = PlayerSettings::IsOn(PlayerSettings::Switch::LeftHanded);
    // ApplyHand compares against this, so an event that repeats the current hand mirrors nothing.
    laidOutLeftHanded = left;
    if (left) {
        // The settings buttons slide sideways out of the gear: the other way on the other side.
        offset1.x = -offset1.x;
        offset2.x = -offset2.x;
    }

    engine::ui::Text& hint = ScreenStyle::Caption(root, "SwipeHint", "SWIPE TO SHOOT", 96.0f, -330.0f);
    hint.SetOutline(8.0f, engine::ui::Color::Hex(0x1d2a3a, 0.95f));
    ScreenStyle::PopIn(*this, hint.GetGameObject(), show);
    hint.GetGameObject().AddComponent<LoopScaleButtonAnimation>().SetEndScale(1.06f);
    engine::ui::Text& sub =
        ScreenStyle::Caption(root, "SwipeSubtitle", "bend it around them!", 50.0f, -430.0f);
    ScreenStyle::FadeIn(*this, sub.GetGameObject(), show);

    // The hand swipes over the open pitch between the goal and the kicker, above the captions, so
    // they read the whole time it moves.
    tutorialHand =
        &TutorialAnimation::Create(root, GetUiSettings(), Handed(engine::Vector2(260.0f, 140.0f), left))
             .GetGameObject();

    engine::ui::Button& gdpr = GameWidgets::PillButton(
        root, "GdprButton", "PRIVACY", GameWidgets::ButtonStyle::Secondary, engine::Vector2(300.0f, 110.0f));
    PlaceBottom(gdpr.GetGameObject(), 0.0f, engine::Vector2(CORNER_MARGIN + 150.0f, 140.0f), left);
    engine::ui::Button& vibro = GameWidgets::IconButton(root, "VibroButton", GameIconType::VibrationOn,
                                                        GameWidgets::ButtonStyle::Secondary, CORNER_BUTTON);
    PlaceBottom(vibro.GetGameObject(), 0.0f, engine::Vector2(CORNER_MARGIN + CORNER_BUTTON * 0.5f, 140.0f),
                left);
    engine::ui::Button& gear = GameWidgets::IconButton(root, "SettingsButton", GameIconType::Gear,
                                                       GameWidgets::ButtonStyle::Secondary, CORNER_BUTTON);
    // Same spot as the vibration button, which lies here while the panel is closed and slides away
    // when it opens.
    PlaceBottom(gear.GetGameObject(), 0.0f, engine::Vector2(CORNER_MARGIN + CORNER_BUTTON * 0.5f, 140.0f),
                left);
    ScreenStyle::SlideIn(*this, gear.GetGameObject(), Handed(engine::Vector2(-400.0f, 0.0f), left), show);

    engine::ui::Button& shop =
        GameWidgets::PillButton(root, "ShopButton", "SKINS", GameWidgets::ButtonStyle::Secondary,
                                engine::Vector2(320.0f, CORNER_BUTTON));
    // Anchored to the right edge: half of the 320-unit width plus the margin puts the centre 220
    // units in.
    PlaceBottom(shop.GetGameObject(), 1.0f, engine::Vector2(-CORNER_MARGIN - 160.0f, 140.0f), left);
    ScreenStyle::SlideIn(*this, shop.GetGameObject(), Handed(engine::Vector2(400.0f, 0.0f), left), show);
    engine::GameObject& marker =
        UiFactory::Element(shop.GetGameObject(), "NewAvailableForPurchase", engine::Vector2(64.0f));
    engine::ui::RectTransform::Of(marker).SetAnchoredPosition(engine::Vector2(140.0f, 60.0f));
    engine::ui::Image& dot = marker.AddComponent<engine::ui::Image>();
    dot.SetShape(engine::ui::Image::Shape::Circle);
    dot.SetColor(engine::ui::Color::Hex(0xff3b30));
    dot.SetBorder(6.0f, engine::ui::Color::Hex(0xffffff));
    dot.SetRaycastTarget(false);
    UiFactory::Label(marker, "Mark", "!", 44.0f, engine::Vector2(60.0f));
    marker.AddComponent<LoopScaleButtonAnimation>();
    marker.SetActive(false);

    settingsButton = &gear;
    vibroButton = &vibro;
    gdprButton = &gdpr;
    shopButton = &shop;
    settingsImage = IconOf(&gear);
    vibroImage = IconOf(&vibro);
    newAvailableForPurchase = &marker;
    // The panel starts closed: its buttons hidden behind the gear.
    for (engine::ui::Button* b : {&vibro, &gdpr}) {
        // A negative delay sets the alpha at once. Starting from 0 lets the first opening fade the
        // buttons in.
        FadeTo(b->GetGameObject(), 0.0f, -1.0f);
        b->GetGameObject().SetActive(false);
    }
}

// Moves the built layout to the other hand without rebuilding it. An open panel is flipped along
// with it: with offset1.x = 100 the gear stands at 235, is mirrored to -235, and the closing move,
// now +100, brings it to -135.
void MenuScreen::ApplyHand(bool left) {
    if (left == laidOutLeftHanded) {
        return;
    }
    laidOutLeftHanded = left;
    // The settings buttons slide sideways out of the gear: they slide the other way on the other side.
    offset1.x = -offset1.x;
    offset2.x = -offset2.x;
    for (engine::GameObject* element :
         {settingsButton ? &settingsButton->GetGameObject() : nullptr,
          vibroButton ? &vibroButton->GetGameObject() : nullptr,
          gdprButton ? &gdprButton->GetGameObject() : nullptr,
          shopButton ? &shopButton->GetGameObject() : nullptr, tutorialHand.Get()}) {
        if (!element) {
            continue;
        }
        engine::ui::RectTransform& rect = engine::ui::RectTransform::Of(*element);
        // Each element is mirrored from where it stands now, so a second flip puts it back.
        HandedLayout::Place(rect, HandedLayout::Spot{rect.AnchorMin(), rect.Pivot(), rect.AnchoredPosition()},
                            true);
    }
}

void MenuScreen::ShowSettingsPanel(bool show) {
    if (!show) {
        if (settingsPanel) {
            engine::GameObject::Destroy(*settingsPanel);
        }
        // Cleared so that the next opening builds a new panel instead of keeping the destroyed
        // one.
        settingsPanel = {};
        return;
    }
    if (!settingsPanel) {
        settingsPanel = &SettingsPanel::Build(GetGameObject()).GetGameObject();
    }
}

void MenuScreen::Show(std::any screenInfo) {
    BaseScreen::Show(std::move(screenInfo));
    // shopOpen records that this screen opened the shop, so Hide and OnDestroy close it at most
    // once between them. Without a shop the menu still shows, and the marker stays off.
    if (Shop::IShop* shop = CurrentShop()) {
        shop->Open();
        shopOpen = true;
        showRoomConnection = shop->OnShowRoomUpdated.Subscribe([this] { UpdateMarker(); });
    }
    UpdateMarker();
    OnMenuShown.Raise();
}

void MenuScreen::Hide(std::function<void()> onComplete) {
    // Cut first, so an update raised while the shop closes can't touch the marker of a menu that
    // is going away.
    showRoomConnection.Disconnect();
    if (Shop::IShop* shop = CurrentShop(); shop && shopOpen) {
        shop->Close();
    }
    shopOpen = false;
    BaseScreen::Hide(std::move(onComplete));
    ReleaseInput();
}

// Recomputes the marker from scratch: it lights only when both the shop and the highlight manager
// exist and the coin category has an available item.
void MenuScreen::UpdateMarker() {
    bool available = false;
    ServiceLocator* locator = ServiceLocator::Instance();
    auto* highlights = locator ? locator->Get<Managers::AvailableItemsHighlightManager>() : nullptr;
    Shop::IShop* shop = CurrentShop();
    if (shop && highlights) {
        available = highlights->HasAvailableItems(
            shop->GetCategoryGoods(int(Shop::TamroShop::TamroShopCategory::BuyWithCoins)));
    }
    if (newAvailableForPurchase) {
        newAvailableForPurchase->SetActive(available);
    }
}

void MenuScreen::Start() {
    // The button is built with the vibration-on icon, so the stored switch is applied before
    // anything else.
    ShowVibro(Taptics::IsVibrationOn());
    if (shopButton) {
        connections += shopButton->OnClick.Subscribe([] {
            OnOpenShop.Raise();
            Managers::AnalyticsManager::LogEvent(Integration::AnalyticsKeys::Message::SHOP_OPEN, {}, false);
        });
    }
    if (vibroButton) {
        connections += vibroButton->OnClick.Subscribe([this] { VibroClicked(); });
    }
    if (settingsButton) {
        connections += settingsButton->OnClick.Subscribe([this] { SettingsClicked(); });
    }
    if (gdprButton) {
        connections += gdprButton->OnClick.Subscribe([this] { GdprClicked(); });
    }
    // Covers switch changes made elsewhere than the vibration button; a click on that button also
    // calls ShowVibro itself, and setting the same icon twice does no harm.
    connections += PlayerSettings::OnChanged.Subscribe([this](PlayerSettings::Switch which, bool on) {
        if (which == PlayerSettings::Switch::LeftHanded) {
            ApplyHand(on);
        } else if (which == PlayerSettings::Switch::Vibration) {
            ShowVibro(on);
        }
    });
}

void MenuScreen::Update() {
    if (isGameStarted) {
        return;
    }
    for (const engine::Touch& touch : engine::Input::Touches()) {
        if (touch.phase == engine::TouchPhase::Began) {
            // Set before the event goes out, so a handler that leads back here can't raise it a
            // second time. Two fingers landing in the same frame also count as one start.
            isGameStarted = true;
            OnGameStarted.Raise();
            return;
        }
    }
}

void MenuScreen::ShowVibro(bool on) {
    if (vibroImage) {
        vibroImage->SetType(on ? GameIconType::VibrationOn : GameIconType::VibrationOff);
    }
}

bool MenuScreen::ShowsVibroOn() const {
    return vibroImage && vibroImage->Type() == GameIconType::VibrationOn;
}

void MenuScreen::VibroClicked() {
    Managers::AnalyticsManager::LogEvent(Integration::AnalyticsKeys::Message::VIBRO_BUTTON, {}, false);
    // Stores the switch, switches the haptics and, when turned on, plays one selection pulse.
    const bool on = !Taptics::IsVibrationOn();
    Taptics::SetVibrationOn(on);
    ShowVibro(on);
}

// The target is fixed when this is called, not when the delay runs out: an element at local x =
// 135 moved by 100 after 0.4 s heads for 235, even if something else moves it meanwhile. Being
// relative, each move out needs a matching move back, or the button drifts with every opening.
void MenuScreen::MoveBy(engine::GameObject& target, const engine::Vector3& by, float after) {
    engine::Transform& t = target.GetTransform();
    const engine::Vector3 end = t.LocalPosition() + by;
    engine::Tweens::LocalMove(t, end, settingAnim1.duration)
        .SetEase(settingAnim1.curve)
        .SetDelay(after)
        .SetUpdate(engine::UpdateType::Unscaled)
        .SetId(*this);
}

void MenuScreen::FadeTo(engine::GameObject& button, float alpha, float after) {
    // The button's face and its icon fade together.
    engine::ui::Image* face = button.GetComponent<engine::ui::Image>();
    // The face goes in first and is skipped below, so a child search that returns the button
    // itself can't fade it twice.
    std::vector<engine::ui::Graphic*> graphics;
    if (face) {
        graphics.push_back(face);
    }
    for (engine::ui::Graphic* g : button.GetComponentsInChildren<engine::ui::Graphic>(true)) {
        if (g != face) {
            graphics.push_back(g);
        }
    }
    for (engine::ui::Graphic* g : graphics) {
        if (after < 0.0f) {
            g->SetAlpha(alpha);
        } else {
            engine::ui::UiTweens::Fade(*g, alpha, settingAnim1.duration)
                .SetEase(settingAnim1.curve)
                .SetDelay(after)
                .SetId(*this);
        }
    }
}

void MenuScreen::SettingsClicked() {
    if (!settingsButton || !vibroButton || !gdprButton) {
        return;
    }
    const float d = settingAnim1.duration;
    // Only y is turned, so this undoes offset2 when it is purely vertical: (0, 170, 0) is answered
    // by (0, -170, 0).
    const engine::Vector3 back2(offset2.x, -offset2.y, offset2.z);
    engine::GameObject& gear = settingsButton->GetGameObject();
    engine::GameObject& vibro = vibroButton->GetGameObject();
    engine::GameObject& gdpr = gdprButton->GetGameObject();
    if (!inSettings) {
        Managers::AnalyticsManager::LogEvent(Integration::AnalyticsKeys::ParameterNames::SETTINGS_BUTTON, {},
                                             false);
        inSettings = true;
        ShowSettingsPanel(true);
        if (settingsImage) {
            settingsImage->SetColor(engine::ui::Color::Hex(0xffd84a));
        }
        vibro.SetActive(true);
        MoveBy(gear, offset1, 0.0f);
        MoveBy(vibro, offset2, d);
        FadeTo(vibro, 1.0f, d);
        // The privacy button joins in only when the stored consent answer is 1; a missing key
        // reads as 0, and without a store it stays hidden.
        if (platform::PlatformServices::Current().store &&
            platform::PlatformServices::Current().store->GetInt(IPopupOpener::GDPR_ACCEPT, 0) == 1) {
            engine::Tweens::DelayedCall(2.0f * d, [self = engine::Ref<MenuScreen>(this)] {
                if (!self || !self->gdprButton) {
                    return;
                }
                engine::GameObject& g = self->gdprButton->GetGameObject();
                g.SetActive(self->inSettings);
                self->MoveBy(g, self->offset2, 0.0f);
                self->FadeTo(g, 1.0f, 0.0f);
            }).SetId(*this);
        }
        return;
    }
    inSettings = false;
    ShowSettingsPanel(false);
    if (settingsImage) {
        settingsImage->SetColor(engine::ui::Color::Hex(0xffffff));
    }
    gdpr.SetActive(false);
    engine::Tweens::DelayedCall(d, [self = engine::Ref<MenuScreen>(this), back2] {
        if (!self || !self->vibroButton) {
            return;
        }
        engine::GameObject& v = self->vibroButton->GetGameObject();
        // Usually switches the button off, yet the move below still matters: the next opening adds
        // offset2 to wherever the button stands.
        v.SetActive(self->inSettings);
        self->MoveBy(v, back2, 0.0f);
        self->FadeTo(v, 0.0f, 0.0f);
    }).SetId(*this);
    MoveBy(gdpr, back2, d);
    FadeTo(gdpr, 0.0f, d);
    // Starts at 2d, when the vibration button's move, begun at d, is over.
    MoveBy(gear, engine::Vector3(-offset1.x, offset1.y, offset1.z), 2.0f * d);
}

// Opens the consent popup and folds the panel up, with all moves starting at once instead of one
// after another. It relies on the panel being open, the only time the privacy button is active,
// because the gear is moved back without checking inSettings. Without a popup opener the panel
// still closes.
void MenuScreen::GdprClicked() {
    if (!settingsButton || !vibroButton || !gdprButton) {
        return;
    }
    if (IPopupOpener* popups = IPopupOpener::Current()) {
        popups->ShowGdpr("menu");
    }
    const float d = settingAnim1.duration;
    const engine::Vector3 back2(offset2.x, -offset2.y, offset2.z);
    inSettings = false;
    ShowSettingsPanel(false);
    if (settingsImage) {
        settingsImage->SetColor(engine::ui::Color::Hex(0xffffff));
    }
    engine::GameObject& gdpr = gdprButton->GetGameObject();
    engine::GameObject& vibro = vibroButton->GetGameObject();
    gdpr.SetActive(false);
    MoveBy(settingsButton->GetGameObject(), engine::Vector3(-offset1.x, offset1.y, offset1.z), 0.0f);
    MoveBy(vibro, back2, 0.0f);
    FadeTo(vibro, 0.0f, 0.0f);
    MoveBy(gdpr, back2, 0.0f);
    FadeTo(gdpr, 0.0f, d);
    vibro.SetActive(false);
}

void MenuScreen::OnDestroy() {
    showRoomConnection.Disconnect();
    // Covers a screen destroyed without a Hide; after one, shopOpen is already false.
    if (Shop::IShop* shop = CurrentShop(); shop && shopOpen) {
        shop->Close();
    }
    shopOpen = false;
    BaseScreen::OnDestroy();
}

}
