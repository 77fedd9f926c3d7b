#pragma once

#include "engine/core/MathUtil.h"

#include <string>
#include <vector>

namespace engine {

/// Stage of one finger in the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen, in pixels with the origin at the bottom-left and y up.
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    /// Movement since the previous frame.
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

/// Keys a desktop player uses.
enum class Key { Back, Screenshot, Fullscreen, Backspace, Enter };

/// Pointer and key state of the current frame. The window layer feeds it (mouse as finger 0, touch
/// fingers with their own ids) between `BeginFrame` calls; everyone else reads it. Main thread only.
class Input {
public:
    /// Number of fingers reported this frame (including ones that ended this frame).
    static int TouchCount() { return static_cast<int>(touches.size()); }
    /// Finger `index` of this frame, 0 <= index < TouchCount().
    static const Touch& GetTouch(int index) { return touches[static_cast<std::size_t>(index)]; }
    static const std::vector<Touch>& Touches() { return touches; }
    /// True in the frame a key was pressed.
    static bool GetKeyDown(Key key) { return (keysDown & Bit(key)) != 0; }

    /// Starts a new frame: ended fingers leave, the others become stationary until they move, key
    /// presses are forgotten.
    static void BeginFrame();
    /// A finger (or the mouse button) went down at `position`.
    static void PointerDown(int fingerId, const Vector2& position);
    /// A finger moved to `position`; unknown fingers are ignored.
    static void PointerMove(int fingerId, const Vector2& position);
    /// A finger lifted; one that began this same frame reports Began now and Ended next frame.
    static void PointerUp(int fingerId, const Vector2& position);
    /// Every finger is cancelled (the window lost focus).
    static void CancelAll();
    static void PressKey(Key key) { keysDown |= Bit(key); }
    /// Text typed this frame (UTF-8), in the order typed.
    static const std::string& TypedText() { return typedText; }
    static void AddTypedText(const std::string& utf8) { typedText += utf8; }
    /// Forgets all state.
    static void Reset();

private:
    static unsigned Bit(Key key) { return 1u << static_cast<unsigned>(key); }
    static Touch* Find(int fingerId);

    static inline std::vector<Touch> touches;
    static inline std::vector<int> endNextFrame;
    static inline unsigned keysDown = 0;
    static inline std::string typedText;
};

}
