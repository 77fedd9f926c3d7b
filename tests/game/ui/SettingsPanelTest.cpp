/*
 * Builds the settings panel on a bare canvas and checks that its switches show and store the
 * player's choices, that its links open the configured addresses, and that the left-handed choice
 * mirrors the layout. The fixture swaps in an in-memory store, recording haptics and a fake app
 * info, so the effect of a click can be read back from them. Clicks go straight to the component's
 * handler. Positions are read only after a frame has run.
 */
#include "ui/SettingsPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "platform/FakeAppInfo.h"
#include "platform/MainThreadQueue.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/RecordingHaptics.h"
#include "services/PlayerSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Switch = PlayerSettings::Switch;

class SettingsPanelTest : public ::testing::Test {
protected:
    SettingsPanelTest() {
        // Takes a copy of the current services before replacing three of them with pointers to
        // this fixture's members.
        previous = platform::PlatformServices::Current();
        platform::PlatformServices::Current().store = &store;
        platform::PlatformServices::Current().haptics = &haptics;
        platform::PlatformServices::Current().appInfo = &appInfo;
        engine::Log::SetConsole(false);
    }
    ~SettingsPanelTest() override {
        // Runs before the members are destroyed, so the global services never keep pointers to a
        // dead store, haptics or app info.
        platform::PlatformServices::Current() = previous;
        engine::Log::SetConsole(true);
    }

    Ui::SettingsPanel& Build() {
        engine::GameObject& canvas = engine::ui::Canvas::Create("Menu").GetGameObject();
        return Ui::SettingsPanel::Build(canvas);
    }
    static engine::GameObject& Find(Ui::SettingsPanel& panel, const std::string& name) {
        engine::GameObject* found = nullptr;
        // A std::function, because the lambda has to call itself. It goes through the children
        // depth first and keeps the first match, so of two objects with the same name the earlier
        // one is returned. The panel's own name is not compared.
        std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
            for (engine::Transform* child : t.Children()) {
                if (!found && child->Owner().Name() == name) {
                    found = &child->Owner();
                }
                walk(*child);
            }
        };
        walk(panel.GetTransform());
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    static void Click(engine::GameObject& object) {
        engine::ui::PointerEventData data;
        // Switches carry a Toggle and links a Button; an object without a Toggle is taken to be a
        // button.
        if (auto* toggle = object.GetComponent<engine::ui::Toggle>()) {
            toggle->OnPointerClick(data);
        } else {
            object.GetComponent<engine::ui::Button>()->OnPointerClick(data);
        }
    }
    static float ScreenX(engine::GameObject& object) {
        return engine::ui::RectTransform::Of(object).ScreenRect().Center().x;
    }

    engine::Engine engine;
    engine::Settings settings;
    platform::MemoryKeyValueStore store;
    platform::RecordingHaptics haptics;
    platform::FakeAppInfo appInfo{std::make_shared<platform::MainThreadQueue>()};
    platform::PlatformServices previous;
};

}

TEST_F(SettingsPanelTest, SwitchesShowAndStoreTheChoicesAndTheLinksOpenTheirAddresses) {
    // Stored before the panel is built, so that at least one switch has to start in the off
    // position and the panel cannot pass by showing them all as on.
    PlayerSettings::Set(Switch::Music, false);
    Ui::SettingsPanel& panel = Build();
    // Must stay in the same order as SWITCH_NAMES, since both are read with the same index.
    const Switch order[] = {Switch::Effects, Switch::Music, Switch::Vibration, Switch::LeftHanded};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::GameObject& object = Find(panel, Ui::SettingsPanel::SWITCH_NAMES[i]);
        const bool before = PlayerSettings::IsOn(order[i]);
        EXPECT_EQ(object.GetComponent<engine::ui::Toggle>()->IsOn(), before) << i;
        Click(object);
        EXPECT_EQ(PlayerSettings::IsOn(order[i]), !before) << i;
    }
    // The fallback of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(store.GetInt("vibroOn", -1), 0);
    EXPECT_FALSE(haptics.IsEnabled());

    ASSERT_TRUE(settings.Override(engine::Settings::LINKS_PRIVACY_POLICY, "https://example.org/privacy"));
    Click(Find(panel, Ui::SettingsPanel::PRIVACY_BUTTON));
    Click(Find(panel, Ui::SettingsPanel::TERMS_BUTTON));
    EXPECT_EQ(appInfo.opened, std::vector<std::string>{"https://example.org/privacy"})
        << "the terms have no address set, so nothing opens for them";
}

TEST_F(SettingsPanelTest, TheLeftHandedSwitchMirrorsThePanelAndItsRows) {
    Ui::SettingsPanel& panel = Build();
    engine.RunFrames(1);
    ASSERT_FALSE(panel.IsLeftHanded());
    const float panelRight = ScreenX(panel.GetGameObject());
    const float switchRight = ScreenX(Find(panel, "MusicSwitch"));
    const float captionRight = ScreenX(Find(panel, "MusicCaption"));
    EXPECT_GT(switchRight, captionRight) << "right-handed: switches on the right";

    Click(Find(panel, "LeftHandedSwitch"));
    engine.RunFrames(1);
    EXPECT_TRUE(panel.IsLeftHanded());
    const engine::ui::Rect canvas =
        engine::ui::RectTransform::Of(panel.GetTransform().Parent()->Owner()).ScreenRect();
    // Mirrors the old centre about the middle of the canvas: left edge plus right edge minus the
    // old position. On a canvas from 0 to 1080, a centre at 700 would move to 380.
    EXPECT_NEAR(ScreenX(panel.GetGameObject()), canvas.x + canvas.x + canvas.width - panelRight, 1.0f)
        << "the panel moves to the mirrored spot";
    EXPECT_LT(ScreenX(Find(panel, "MusicSwitch")), ScreenX(Find(panel, "MusicCaption")));

    // A panel built later follows the stored hand.
    engine::GameObject::Destroy(panel.GetGameObject());
    engine.RunFrames(1);
    Ui::SettingsPanel& again = Build();
    EXPECT_TRUE(again.IsLeftHanded());
}
