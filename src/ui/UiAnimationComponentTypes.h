#pragma once

namespace Ui {

/// Makes the UI animation components known to templates, with their settings: "FadeAnimation",
/// "LocalMoveAnimation", "ScaleAnimation" and "LoopScaleButtonAnimation" (see each class for its
/// fields). Safe to call more than once; main thread, before templates that name them are loaded.
class UiAnimationComponentTypes {
public:
    /// Registers the four types; see the class.
    static void Register();
};

}
