#pragma once

namespace Ui {

class UiManager;
struct UiSettings;

/// The game's screen templates: the menu, game, end, bonus end, dead, restart and debug screens,
/// each built in code for every showing.
class UiScreens {
public:
    /// Adds every template to `manager`.
    static void AddTemplates(UiManager& manager);
    /// The game's screen canvas (drawn at `sortOrder`) with its screen manager holding every
    /// template; `settings` replaces the tuned values when given (tests), otherwise content/tuning/ui.json
    /// is read. The manager shows the menu on its first frame.
    static UiManager& CreateUi(int sortOrder, const UiSettings* settings = nullptr);
};

}
