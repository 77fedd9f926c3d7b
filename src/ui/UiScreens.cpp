/*
 * Builds the canvas that carries the screen manager and registers one factory with it for each
 * screen type that can be shown. A factory is a small closure: it makes a root object under the
 * parent it is given, switches it off and attaches the screen component, so no screen exists until
 * the manager calls for one. Setup runs in a fixed order, with the root off while the manager
 * receives its settings and then its templates, and on at the end.
 */
#include "ui/UiScreens.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/BonusEndScreen.h"
#include "ui/DeadScreen.h"
#include "ui/DebugScreen.h"
#include "ui/EndScreen.h"
#include "ui/GameScreen.h"
#include "ui/MenuScreen.h"
#include "ui/RestartScreen.h"
#include "ui/ScreenStyle.h"
#include "ui/ShopWindow.h"
#include "ui/UiManager.h"
#include "ui/UiSettings.h"

namespace Ui {

namespace {

// The screen's object starts inactive, so its creation step runs when `Show` activates it, after
// the manager has handed it its values.
template <typename Screen>
UiManager::ScreenTemplate Template(const char* name) {
    // The closure keeps only the pointer, so the name must outlive the manager; the string
    // literals passed below do.
    return [name](engine::GameObject& parent) -> BaseScreen& {
        engine::GameObject& root = ScreenStyle::Root(parent, name);
        root.SetActive(false);
        return root.AddComponent<Screen>();
    };
}

}

// ScreenType::None gets no template, as it stands for no screen.
void UiScreens::AddTemplates(UiManager& manager) {
    manager.AddScreenTemplate(ScreenType::Menu, Template<MenuScreen>("MenuScreen"));
    manager.AddScreenTemplate(ScreenType::Game, Template<GameScreen>("GameScreen"));
    manager.AddScreenTemplate(ScreenType::End, Template<EndScreen>("EndScreen"));
    manager.AddScreenTemplate(ScreenType::BonusEnd, Template<BonusEndScreen>("BonusEndScreen"));
    manager.AddScreenTemplate(ScreenType::Dead, Template<DeadScreen>("DeadScreen"));
    manager.AddScreenTemplate(ScreenType::Restart, Template<RestartScreen>("RestartScreen"));
    manager.AddScreenTemplate(ScreenType::Debug, Template<DebugScreen>("DebugScreen"));
    manager.AddScreenTemplate(ScreenType::Shop, Template<ShopWindow>("ShopWindow"));
}

}

namespace Ui {

UiManager& UiScreens::CreateUi(int sortOrder, const UiSettings* settings) {
    engine::ui::Canvas& canvas = engine::ui::Canvas::Create("UiCanvas", sortOrder);
    engine::GameObject& root = canvas.GetGameObject();
    // Woken only once its values and templates are in.
    root.SetActive(false);
    UiManager& manager = root.AddComponent<UiManager>();
    if (settings) {
        manager.SetSettings(*settings);
    }
    AddTemplates(manager);
    root.SetActive(true);
    return manager;
}

}
