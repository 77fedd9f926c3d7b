#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
struct Touch;
}

namespace engine::ui {

/// Routes pointers to the UI. A press goes to the topmost raycast target under the pointer and climbs
/// from there through its parents, calling each handler of the kind (controls only while
/// interactable, nothing under a non-interactable canvas group) until one marks the event used.
/// Moving a pressed pointer at least `DragThreshold` pixels from where it went down begins a drag on
/// the nearest element with drag handlers; drag and end-drag keep going to that element wherever the
/// pointer goes, and the release is then no click. A release over the element that took the press's
/// click (same nearest click handler) is a click. Switched off, it delivers nothing and drops presses.
/// Also an engine system: at the start of each frame it reads `engine::Input`. Main thread only.
class EventSystem final : public EngineSystem {
public:
    /// Default drag threshold in screen pixels (scaled by the display's DPI factor).
    static constexpr float DEFAULT_DRAG_THRESHOLD = 10.0f;

    /// Also looks up the UI font, so a missing one is reported at start (one error line naming the
    /// package) rather than at the first label.
    EventSystem();

    /// The running engine's event system, or nullptr.
    static EventSystem* Current();

    bool Enabled() const { return enabled; }
    /// Switching off cancels every press (pressed controls are told, no events are raised).
    void SetEnabled(bool value);
    /// Pixels a pressed pointer must move before a drag begins.
    float DragThreshold() const;
    void SetDragThreshold(float pixels) { dragThreshold = pixels < 0.0f ? 0.0f : pixels; }

    /// A pointer went down, moved or went up at `screen` pixels (origin bottom-left, y up).
    void PointerDown(int pointerId, const Vector2& screen);
    void PointerMove(int pointerId, const Vector2& screen);
    void PointerUp(int pointerId, const Vector2& screen);
    /// A pointer was lost without a release: no click, a running drag ends.
    void PointerCancel(int pointerId);
    /// True while `pointerId` is pressed.
    bool IsPointerDown(int pointerId) const;

    /// Objects with raycast-target graphics under the screen point, topmost first (after a layout pass).
    std::vector<GameObject*> RaycastAll(const Vector2& screen);
    /// The topmost one, or nullptr.
    GameObject* RaycastTop(const Vector2& screen);
    /// True when a UI element catches the pointer at `screen`.
    bool IsPointerOverUi(const Vector2& screen) { return RaycastTop(screen) != nullptr; }

    /// The focused element that receives typed text (an input field), or nullptr.
    GameObject* Selected() const { return selected.Get(); }
    /// Moves the focus; the previous holder is told.
    void SetSelected(GameObject* object);
    /// Typed text and keys for the focused element.
    void SubmitText(const std::string& utf8);
    void SubmitKey(UiKey key);

    /// Presses and releases a pointer at the centre of `element` (tests and the bot). True when the
    /// element or one of its children was the topmost target there.
    bool Click(GameObject& element);
    /// Presses at the centre of `element`, moves by `screenDelta` in `steps` moves and releases. True
    /// when the element or one of its children was the topmost target at the start.
    bool Drag(GameObject& element, const Vector2& screenDelta, int steps = 8);
    /// Centre of an element's rectangle in screen pixels.
    static Vector2 CenterOf(GameObject& element);

    void OnInput() override;

private:
    struct Pointer {
        int id = 0;
        PointerEventData data;
        Ref<GameObject> top;
        Ref<GameObject> clickTarget;
        Ref<GameObject> dragCandidate;
        Ref<GameObject> dragTarget;
    };

    Pointer* Find(int pointerId);
    void Route(const std::vector<Touch>& touches);
    void Down(int pointerId, const Vector2& screen);
    void Move(int pointerId, const Vector2& screen);
    void Up(int pointerId, const Vector2& screen);
    void Cancel(Pointer& p);
    void Remove(int pointerId);
    PointerEventData& Fresh(Pointer& p);

    bool enabled = true;
    float dragThreshold = -1.0f;
    std::vector<Pointer> pointers;
    std::vector<int> ignored;
    Ref<GameObject> selected;
};

}
