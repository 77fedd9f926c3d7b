/*
 * Keeps one list of touches that lives across frames, with a phase and an accumulated movement for
 * each finger. BeginFrame ages that list and must run before the frame's pointer, key and text
 * events, because it discards the previous frame's. The pointer functions then update entries
 * looked up by finger id.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame() {
    // Ended touches are dropped before the deferred ends are applied. In the other order, a touch
    // marked Ended below would be erased before a reader saw it.
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
    for (int id : endNextFrame) {
        if (Touch* t = Find(id)) {
            t->phase = TouchPhase::Ended;
        }
    }
    endNextFrame.clear();
    keysDown = 0;
    typedText.clear();
}

void Input::PointerDown(int fingerId, const Vector2& position) {
    if (Touch* t = Find(fingerId)) {
        t->phase = TouchPhase::Began;
        // Reusing the entry keeps a single touch per finger id, which Find relies on.
        t->deltaPosition = position - t->position;
        t->position = position;
        return;
    }
    touches.push_back({fingerId, position, Vector2(0.0f), TouchPhase::Began});
}

void Input::PointerMove(int fingerId, const Vector2& position) {
    Touch* t = Find(fingerId);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
        return;
    }
    // Several moves in one frame add up: x going 10, 13, 17 gives 3 + 4 = 7.
    t->deltaPosition += position - t->position;
    t->position = position;
    if (t->phase == TouchPhase::Stationary) {
        t->phase = TouchPhase::Moved;
    }
}

void Input::PointerUp(int fingerId, const Vector2& position) {
    Touch* t = Find(fingerId);
    if (!t) {
        return;
    }
    t->deltaPosition += position - t->position;
    t->position = position;
    if (t->phase == TouchPhase::Began) {
        endNextFrame.push_back(fingerId);
    } else {
        t->phase = TouchPhase::Ended;
    }
}

void Input::CancelAll() {
    for (Touch& t : touches) {
        t.phase = TouchPhase::Canceled;
    }
    // A leftover id would end a finger pressed again before the next BeginFrame.
    endNextFrame.clear();
}

void Input::Reset() {
    touches.clear();
    endNextFrame.clear();
    keysDown = 0;
    typedText.clear();
}

Touch* Input::Find(int fingerId) {
    auto it =
        std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches.end() ? nullptr : &*it;
}

}
