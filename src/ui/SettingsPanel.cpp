/*
 * Builds the settings panel: a row with a caption and a toggle for each switch, then the two link
 * buttons. A toggle change is written straight to PlayerSettings, and the left-handed one also
 * runs Layout, which places the panel, captions and switches for the chosen hand. Layout keeps no
 * references to the rows but finds their parts by name, so the names given in Build and the ones
 * looked up there must agree. Link buttons carry only a setting key, which OpenLink turns into an
 * address when pressed.
 */
#include "ui/SettingsPanel.h"

#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "platform/IAppInfo.h"
#include "platform/PlatformServices.h"
#include "ui/HandedLayout.h"

#include <string>

namespace Ui {
namespace {

using engine::Vector2;
using engine::ui::UiFactory;

// Index i stands for one row in SWITCHES, CAPTIONS, CAPTION_NAMES and SWITCH_NAMES alike.
// Reordering or extending one means doing the same to the others, or a toggle would change a
// different setting than its caption says.
constexpr std::array<PlayerSettings::Switch, 4> SWITCHES{
    PlayerSettings::Switch::Effects, PlayerSettings::Switch::Music, PlayerSettings::Switch::Vibration,
    PlayerSettings::Switch::LeftHanded};
constexpr std::array<const char*, 4> CAPTIONS{"Sound", "Music", "Vibration", "Left-handed"};

const Vector2 PANEL_SIZE(700.0f, 840.0f);
const Vector2 ROW_SIZE(640.0f, 110.0f);
const Vector2 CAPTION_BOX(400.0f, 110.0f);
const Vector2 LINK_SIZE(460.0f, 110.0f);
constexpr float FIRST_ROW_Y = -140.0f;
// Rows are 110 high, so this leaves a gap of 5 between them.
constexpr float ROW_SPACING = 115.0f;
constexpr float CAPTION_SIZE = 52.0f;
// Right-handed spots: the panel stands on the gear's side (bottom left), between the menu's swipe hint
// below the middle of the screen and the stage bar at the top, so it covers neither.
const HandedLayout::Spot PANEL_SPOT{Vector2(0.0f, 0.5f), Vector2(0.0f, 0.0f), Vector2(40.0f, -260.0f)};
const HandedLayout::Spot CAPTION_SPOT{Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f), Vector2(20.0f, 0.0f)};
const HandedLayout::Spot SWITCH_SPOT{Vector2(1.0f, 0.5f), Vector2(1.0f, 0.5f), Vector2(-20.0f, 0.0f)};

// Searches depth first below `root`, without testing `root` itself, and returns the first object
// with that name or null. The captions and switches sit inside rows, so looking at direct children
// alone would miss them, and a repeated name would hide the later object.
engine::GameObject* Child(engine::GameObject& root, const std::string& name) {
    for (engine::Transform* t : root.GetTransform().Children()) {
        if (t->Owner().Name() == name) {
            return &t->Owner();
        }
        if (engine::GameObject* found = Child(t->Owner(), name)) {
            return found;
        }
    }
    return nullptr;
}

}

SettingsPanel& SettingsPanel::Build(engine::GameObject& parent) {
    engine::ui::Image& background = UiFactory::Panel(parent, "SettingsPanel", PANEL_SIZE);
    engine::GameObject& root = background.GetGameObject();
    SettingsPanel& panel = root.AddComponent<SettingsPanel>();
    UiFactory::Ribbon(root, "Title", "Settings", Vector2(PANEL_SIZE.x * 0.82f, 110.0f))
        .GetTransform()
        .SetLocalPosition(engine::Vector3(0.0f, PANEL_SIZE.y * 0.5f, 0.0f));
    for (std::size_t i = 0; i < SWITCHES.size(); ++i) {
        engine::GameObject& row =
            UiFactory::Element(root, std::string(CAPTION_NAMES[i]).append("Row"), ROW_SIZE);
        // Anchored to the panel's top centre, so y counts down from the top edge: row 0 is at -140
        // and row 3 at -485. The row's name ends in "Row" to differ from its caption's, which
        // Layout searches for.
        auto& rowRect = engine::ui::RectTransform::Of(row);
        rowRect.SetAnchors(Vector2(0.5f, 1.0f), Vector2(0.5f, 1.0f));
        rowRect.SetAnchoredPosition(Vector2(0.0f, FIRST_ROW_Y - ROW_SPACING * static_cast<float>(i)));
        UiFactory::Label(row, CAPTION_NAMES[i], CAPTIONS[i], CAPTION_SIZE, CAPTION_BOX,
                         engine::ui::Color::Hex(0x1d2a3a), engine::ui::Color::Hex(0xffffff, 0.0f));
        engine::ui::Toggle& toggle =
            UiFactory::Switch(row, SWITCH_NAMES[i], PlayerSettings::IsOn(SWITCHES[i]));
        const PlayerSettings::Switch which = SWITCHES[i];
        // `which` is copied for use after the loop, while the panel is held by reference, so the
        // subscription must not outlive it.
        panel.connections += toggle.OnValueChanged.Subscribe([&panel, which](bool on) {
            PlayerSettings::Set(which, on);
            // Passes on the new value, so the open panel changes sides with the same press that
            // stores the setting.
            if (which == PlayerSettings::Switch::LeftHanded) {
                panel.Layout(on);
            }
        });
    }
    // Continues below the last row: -140 - 4 * 115 - 20 = -620 for the first link, and 130 lower,
    // at -750, for the second. A further switch pushes both down by 115, and PANEL_SIZE does not
    // grow with them.
    const float linksY = FIRST_ROW_Y - ROW_SPACING * static_cast<float>(SWITCHES.size()) - 20.0f;
    const std::array<std::pair<const char*, const char*>, 2> links{{
        {PRIVACY_BUTTON, engine::Settings::LINKS_PRIVACY_POLICY},
        {TERMS_BUTTON, engine::Settings::LINKS_TERMS_OF_SERVICE},
    }};
    for (std::size_t i = 0; i < links.size(); ++i) {
        // Chosen by position, so it relies on the privacy entry coming first in `links`.
        const char* caption = i == 0 ? "Privacy policy" : "Terms of use";
        engine::ui::Button& button = GameWidgets::PillButton(root, links[i].first, caption,
                                                             GameWidgets::ButtonStyle::Secondary, LINK_SIZE);
        auto& rect = engine::ui::RectTransform::Of(button.GetGameObject());
        rect.SetAnchors(Vector2(0.5f, 1.0f), Vector2(0.5f, 1.0f));
        rect.SetAnchoredPosition(Vector2(0.0f, linksY - (LINK_SIZE.y + 20.0f) * static_cast<float>(i)));
        // The lambda copies this pointer because `links` is a local array that is gone when a
        // press arrives.
        const char* key = links[i].second;
        panel.connections += button.OnClick.Subscribe([key] { OpenLink(key); });
    }
    // Has to follow the loops, since Layout skips the captions and switches it cannot find.
    panel.Layout(PlayerSettings::IsOn(PlayerSettings::Switch::LeftHanded));
    return panel;
}

void SettingsPanel::Layout(bool left) {
    leftHanded = left;
    engine::GameObject& root = GetGameObject();
    HandedLayout::Place(engine::ui::RectTransform::Of(root), PANEL_SPOT, left);
    // The rows themselves stay centred; only their contents change sides.
    for (std::size_t i = 0; i < SWITCHES.size(); ++i) {
        // The switch goes where the thumb is, its caption to the other side.
        if (engine::GameObject* caption = Child(root, CAPTION_NAMES[i])) {
            HandedLayout::Place(engine::ui::RectTransform::Of(*caption), CAPTION_SPOT, left);
            // Captions line up along the panel's edge, away from their switches.
            if (auto* text = caption->GetComponent<engine::ui::Text>()) {
                text->SetAlignment(left ? engine::ui::TextAnchor::MiddleRight
                                        : engine::ui::TextAnchor::MiddleLeft);
            }
        }
        if (engine::GameObject* toggle = Child(root, SWITCH_NAMES[i])) {
            HandedLayout::Place(engine::ui::RectTransform::Of(*toggle), SWITCH_SPOT, left);
        }
    }
}

void SettingsPanel::OnDestroy() {
    // The toggle handlers refer to this panel, so they are dropped before it goes away.
    connections.Clear();
}

void SettingsPanel::OpenLink(const char* settingKey) {
    const engine::Settings* settings = engine::Settings::Current();
    platform::IAppInfo* appInfo = platform::PlatformServices::Current().appInfo;
    // Missing settings give an empty address, so they end in the same logged return as a key
    // without a value.
    const std::string address = settings ? settings->String(settingKey) : std::string();
    if (address.empty() || !appInfo) {
        engine::Log::Info("No address is set for {}; nothing to open", settingKey);
        return;
    }
    // A failed open is only logged, and the panel stays as it was.
    if (!appInfo->OpenUrl(address)) {
        engine::Log::Error("Could not open {}", settingKey);
    }
}

}
