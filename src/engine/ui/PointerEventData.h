#pragma once

#include "engine/core/MathUtil.h"

#include <string>

namespace engine {
class GameObject;
}

namespace engine::ui {

/// What the event system knows about one pointer (a finger or the mouse) while it is pressed; passed
/// to every pointer handler. Positions are screen pixels, origin bottom-left, y up.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0.0f};
    /// Where the pointer went down.
    Vector2 pressPosition{0.0f};
    /// Movement since the previous event of this pointer.
    Vector2 delta{0.0f};
    /// Topmost object under the pointer when it went down.
    GameObject* pressRaycast = nullptr;
    /// Object receiving the drag once it has begun (fixed until it ends).
    GameObject* pointerDrag = nullptr;
    bool dragging = false;
    /// False once a drag began: the release is then no click.
    bool eligibleForClick = true;
    /// Set by a handler so the event goes no further down (to the elements beneath).
    bool used = false;

    /// Marks the event as handled.
    void Use() { used = true; }
};

/// Receives the press of a pointer over the element or a child.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

/// Receives the release of a pointer that went down over the element or a child.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

/// Receives a press and release over the same element with no drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

/// Receives the start of a drag (the pointer moved past the drag threshold).
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

/// Receives every move of a drag that began on the element or a child.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

/// Receives the release that ends a drag.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

/// Told when the event system drops a press without a release (it was switched off, or the element
/// went away), so pressed looks can be undone.
class IPointerCancelHandler {
public:
    virtual ~IPointerCancelHandler() = default;
    virtual void OnPointerCancel() = 0;
};

/// Keyboard keys the focused element can receive.
enum class UiKey { Backspace, Enter, Escape };

/// Receives typed text and keys while it has the focus (input fields).
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnKey(UiKey key) = 0;
    /// Told when the focus moves elsewhere.
    virtual void OnFocusLost() = 0;
};

}
