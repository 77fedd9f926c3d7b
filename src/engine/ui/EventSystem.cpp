/*
 * Turns touches, scripted pointers and typed input into calls on UI components. Each pressed
 * pointer has an entry that fixes its top object and its click and drag targets at the press;
 * later moves and the release work from that entry, not from what lies under the pointer by then.
 * Down, up and click events climb the parents until a handler uses them, while drag events go to
 * the drag target alone. Raycasts read the canvases' last layout, so each public pointer entry
 * refreshes it first and `Route` does so once per batch of touches. Handlers may change or destroy
 * objects, so targets are held as `Ref` and fetched again before use.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace engine::ui {

namespace {

// Controls listen only while interactable; any handler under a non-interactable group is deaf.
bool Accepts(Component& c) {
    if (!c.IsActiveAndEnabled()) {
        return false;
    }
    if (auto* sel = dynamic_cast<Selectable*>(&c)) {
        return sel->IsInteractable();
    }
    // Starts at the component's own object: one enabled, non-interactable group there or anywhere
    // above is enough to refuse. Selectables have returned already with their own answer.
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        if (auto* g = t->Owner().GetComponent<CanvasGroup>(); g && g->Enabled() && !g->Interactable()) {
            return false;
        }
    }
    return true;
}

// Climbs from `from` itself to the root and returns the first object with an accepting handler of
// kind H, not the handler. A null start gives null, so a press on empty space needs no special
// case.
template <typename H>
GameObject* NearestHandler(GameObject* from) {
    for (Transform* t = from ? &from->GetTransform() : nullptr; t; t = t->Parent()) {
        for (const auto& c : t->Owner().Components()) {
            if (dynamic_cast<H*>(c.get()) && Accepts(*c)) {
                return &t->Owner();
            }
        }
    }
    return nullptr;
}

// Calls every accepting handler of kind H on one object; stops when one uses the event.
template <typename H, typename F>
bool CallOn(GameObject& go, PointerEventData& data, F&& call) {
    // Handlers may add or remove components; walk a copy.
    std::vector<Ref<Component>> list;
    for (const auto& c : go.Components()) {
        if (dynamic_cast<H*>(c.get())) {
            list.emplace_back(c.get());
        }
    }
    for (const Ref<Component>& ref : list) {
        // Checked just before its own call, since an earlier handler may have destroyed or
        // disabled this one.
        Component* c = ref.Get();
        if (!c || !Accepts(*c)) {
            continue;
        }
        call(*dynamic_cast<H*>(c));
        if (data.used) {
            return true;
        }
    }
    return false;
}

// The chain of parents is collected before the first call, so a handler that moves an object to
// another parent does not change the route. `data.used` must be false on entry: a leftover true
// would stop the event after the first handler, whether or not that one used it.
template <typename H, typename F>
void Bubble(GameObject* from, PointerEventData& data, F&& call) {
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = from ? &from->GetTransform() : nullptr; t; t = t->Parent()) {
        chain.emplace_back(&t->Owner());
    }
    for (const Ref<GameObject>& ref : chain) {
        GameObject* go = ref.Get();
        if (go && CallOn<H>(*go, data, call)) {
            return;
        }
    }
}

}

EventSystem::EventSystem() {
    Font::Default();
}

EventSystem* EventSystem::Current() {
    return Engine::System<EventSystem>();
}

float EventSystem::DragThreshold() const {
    // A negative setting means the default, scaled by screen density. A set value is taken as
    // pixels without scaling, and 0 starts a drag on the first move.
    return dragThreshold >= 0.0f ? dragThreshold : DEFAULT_DRAG_THRESHOLD * Screen::DpiScale();
}

void EventSystem::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    enabled = value;
    if (!enabled) {
        for (Pointer& p : pointers) {
            // A finger still held is remembered as ignored, so its next touch report is not taken
            // for a new press once the system is enabled again.
            ignored.push_back(p.id);
            for (Transform* t = p.top ? &p.top->GetTransform() : nullptr; t; t = t->Parent()) {
                for (const auto& c : t->Owner().Components()) {
                    if (auto* h = dynamic_cast<IPointerCancelHandler*>(c.get())) {
                        h->OnPointerCancel();
                    }
                }
            }
        }
        pointers.clear();
    }
}

// The result points into `pointers`, so it holds only until an entry is added or removed.
EventSystem::Pointer* EventSystem::Find(int pointerId) {
    for (Pointer& p : pointers) {
        if (p.id == pointerId) {
            return &p;
        }
    }
    return nullptr;
}

bool EventSystem::IsPointerDown(int pointerId) const {
    return std::any_of(pointers.begin(), pointers.end(), [&](const Pointer& p) { return p.id == pointerId; });
}

void EventSystem::Remove(int pointerId) {
    pointers.erase(
        std::remove_if(pointers.begin(), pointers.end(), [&](const Pointer& p) { return p.id == pointerId; }),
        pointers.end());
}

// Prepares the stored event for another round of handlers: clears the used mark and reads the
// targets again, so that destroyed objects show up as null.
PointerEventData& EventSystem::Fresh(Pointer& p) {
    p.data.used = false;
    p.data.pressRaycast = p.top.Get();
    p.data.pointerDrag = p.dragTarget.Get();
    return p.data;
}

std::vector<GameObject*> EventSystem::RaycastAll(const Vector2& screen) {
    Canvas::UpdateAll();
    std::vector<GameObject*> hits;
    Canvas::RaycastAll(screen, hits);
    return hits;
}

GameObject* EventSystem::RaycastTop(const Vector2& screen) {
    std::vector<GameObject*> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

void EventSystem::PointerDown(int pointerId, const Vector2& screen) {
    if (!enabled) {
        return;
    }
    Canvas::UpdateAll();
    Down(pointerId, screen);
}

void EventSystem::PointerMove(int pointerId, const Vector2& screen) {
    if (!enabled) {
        return;
    }
    Canvas::UpdateAll();
    Move(pointerId, screen);
}

void EventSystem::PointerUp(int pointerId, const Vector2& screen) {
    if (!enabled) {
        return;
    }
    Canvas::UpdateAll();
    Up(pointerId, screen);
}

// Works while disabled too; an unknown id does nothing.
void EventSystem::PointerCancel(int pointerId) {
    if (Pointer* p = Find(pointerId)) {
        Cancel(*p);
        Remove(pointerId);
    }
}

void EventSystem::Down(int pointerId, const Vector2& screen) {
    if (Find(pointerId)) {
        // A second press without a release: the first one is over.
        PointerCancel(pointerId);
    }
    std::vector<GameObject*> hits;
    Canvas::RaycastAll(screen, hits);
    Pointer p;
    p.id = pointerId;
    p.data = PointerEventData{};
    p.data.pointerId = pointerId;
    p.data.position = screen;
    p.data.pressPosition = screen;
    GameObject* top = hits.empty() ? nullptr : hits.front();
    p.top = top;
    // Each target is the nearest accepting ancestor at press time. A press on a button's label
    // therefore records the button.
    p.clickTarget = NearestHandler<IPointerClickHandler>(top);
    GameObject* drag = NearestHandler<IDragHandler>(top);
    GameObject* begin = NearestHandler<IBeginDragHandler>(top);
    // The nearer of the two (a child is found before its parents).
    if (drag && begin && drag != begin) {
        // Both were found climbing from the same object, so one is an ancestor of the other. With
        // a draggable item inside a scrolling list, the item wins.
        drag = drag->GetTransform().IsChildOf(&begin->GetTransform()) ? drag : begin;
    }
    p.dragCandidate = drag ? drag : begin;
    pointers.push_back(std::move(p));
    Pointer& stored = pointers.back();
    // A press outside the selected object drops the focus; one on it or on something below it
    // keeps it. This comes before the down handlers, so a handler that selects its own object is
    // not undone.
    if (GameObject* sel = selected.Get();
        sel && (!top || !top->GetTransform().IsChildOf(&sel->GetTransform()))) {
        SetSelected(nullptr);
    }
    PointerEventData& data = Fresh(stored);
    Bubble<IPointerDownHandler>(top, data, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(int pointerId, const Vector2& screen) {
    Pointer* p = Find(pointerId);
    if (!p) {
        return;
    }
    PointerEventData& data = Fresh(*p);
    data.delta = screen - data.position;
    data.position = screen;
    if (!data.dragging) {
        Vector2 moved = screen - data.pressPosition;
        float threshold = DragThreshold();
        // Compares squared lengths to avoid a root: with a threshold of 10, a move of (6, 8) gives
        // 100 against 100 and starts the drag. With no drag candidate the pointer never drags and
        // stays eligible for a click however far it moves.
        if (glm::dot(moved, moved) < threshold * threshold || !p->dragCandidate) {
            return;
        }
        data.dragging = true;
        // Once dragging, the release is no click, even if the pointer comes back to where it
        // started.
        data.eligibleForClick = false;
        p->dragTarget = p->dragCandidate;
        data.pointerDrag = p->dragTarget.Get();
        if (GameObject* target = p->dragTarget.Get()) {
            CallOn<IBeginDragHandler>(*target, data, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        }
        // The begin may have moved or destroyed things; look the pointer up again.
        p = Find(pointerId);
        if (!p) {
            return;
        }
        // Clears the used mark left by the begin handlers, which would otherwise cut the drag call
        // short. The first drag call follows the begin within the same move, with the same delta.
        Fresh(*p);
    }
    if (GameObject* target = p->dragTarget.Get()) {
        PointerEventData& d = p->data;
        CallOn<IDragHandler>(*target, d, [&](IDragHandler& h) { h.OnDrag(d); });
    }
}

void EventSystem::Up(int pointerId, const Vector2& screen) {
    Pointer* found = Find(pointerId);
    if (!found) {
        return;
    }
    // Taken out of the list before any handler runs, so `IsPointerDown` is already false for this
    // pointer and changes to `pointers` cannot disturb the local copy. Handlers then run in the
    // order up, click, end of drag.
    Pointer p = std::move(*found);
    Remove(pointerId);
    PointerEventData& data = Fresh(p);
    data.delta = screen - data.position;
    data.position = screen;
    Bubble<IPointerUpHandler>(p.top.Get(), data, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (data.eligibleForClick && p.clickTarget) {
        std::vector<GameObject*> hits;
        Canvas::RaycastAll(screen, hits);
        GameObject* now = hits.empty() ? nullptr : hits.front();
        // The release must lead to the same click handler as the press, not to the same graphic:
        // pressing a button's label and releasing on its background still clicks, sliding off the
        // button does not.
        if (NearestHandler<IPointerClickHandler>(now) == p.clickTarget.Get()) {
            data.used = false;
            Bubble<IPointerClickHandler>(p.clickTarget.Get(), data,
                                         [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        }
    }
    if (data.dragging) {
        if (GameObject* target = p.dragTarget.Get()) {
            // The up handlers may have used the event; the end of the drag has to reach its
            // handlers regardless.
            data.used = false;
            CallOn<IEndDragHandler>(*target, data, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        }
    }
}

void EventSystem::Cancel(Pointer& p) {
    PointerEventData& data = Fresh(p);
    // Cancellation is told to every handler up the chain, disabled or not and with no way to use
    // it up, so each can drop its pressed state. A running drag then gets its end call.
    for (Transform* t = p.top ? &p.top->GetTransform() : nullptr; t; t = t->Parent()) {
        for (const auto& c : t->Owner().Components()) {
            if (auto* h = dynamic_cast<IPointerCancelHandler*>(c.get())) {
                h->OnPointerCancel();
            }
        }
    }
    if (data.dragging) {
        if (GameObject* target = p.dragTarget.Get()) {
            CallOn<IEndDragHandler>(*target, data, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        }
    }
}

void EventSystem::SetSelected(GameObject* object) {
    GameObject* previous = selected.Get();
    if (previous == object) {
        return;
    }
    // Changed before the old object is told, so its handlers see the new selection, and a nested
    // call with the same object returns at once.
    selected = object;
    if (previous) {
        for (const auto& c : previous->Components()) {
            if (auto* h = dynamic_cast<ITextInputHandler*>(c.get())) {
                h->OnFocusLost();
            }
        }
    }
}

// Goes only to the selected object's own components and does not climb to its parents. Without a
// selection, or while disabled, the text is dropped.
void EventSystem::SubmitText(const std::string& utf8) {
    if (GameObject* go = selected.Get(); go && enabled) {
        for (const auto& c : go->Components()) {
            if (auto* h = dynamic_cast<ITextInputHandler*>(c.get()); h && Accepts(*c)) {
                h->OnTextInput(utf8);
            }
        }
    }
}

void EventSystem::SubmitKey(UiKey key) {
    if (GameObject* go = selected.Get(); go && enabled) {
        for (const auto& c : go->Components()) {
            if (auto* h = dynamic_cast<ITextInputHandler*>(c.get()); h && Accepts(*c)) {
                h->OnKey(key);
            }
        }
    }
}

Vector2 EventSystem::CenterOf(GameObject& element) {
    Canvas::UpdateAll();
    RectTransform& rt = RectTransform::Of(element);
    // In screen pixels, without visual offsets, which matches the area that raycasts test.
    return rt.LocalToScreen().Apply(rt.LocalRect().Center());
}

namespace {

// Scripted gestures share this one id, so they leave fingers with other ids alone.
constexpr int SCRIPTED_POINTER = 1000;

// A hit on a descendant counts, as when a label covers the middle of its button.
bool IsWithin(GameObject* hit, GameObject& element) {
    return hit && hit->GetTransform().IsChildOf(&element.GetTransform());
}

}

bool EventSystem::Click(GameObject& element) {
    Vector2 c = CenterOf(element);
    // Tested before the press, because the click may move or destroy the element. The click is
    // sent either way and goes to whatever is on top at that point; the result only tells whether
    // that belonged to `element`.
    bool hit = IsWithin(RaycastTop(c), element);
    PointerDown(SCRIPTED_POINTER, c);
    PointerUp(SCRIPTED_POINTER, c);
    return hit;
}

bool EventSystem::Drag(GameObject& element, const Vector2& screenDelta, int steps) {
    Vector2 c = CenterOf(element);
    bool hit = IsWithin(RaycastTop(c), element);
    // At least one step, which also keeps the division below from having a zero divisor. A delta
    // of (0, 300) in 3 steps moves to 100, 200 and 300, so the release adds no further movement.
    int n = std::max(1, steps);
    PointerDown(SCRIPTED_POINTER, c);
    for (int i = 1; i <= n; ++i) {
        PointerMove(SCRIPTED_POINTER, c + screenDelta * (float(i) / float(n)));
    }
    PointerUp(SCRIPTED_POINTER, c + screenDelta);
    return hit;
}

void EventSystem::OnInput() {
    const auto& touches = Input::Touches();
    auto isIgnored = [&](int id) { return std::find(ignored.begin(), ignored.end(), id) != ignored.end(); };
    if (!enabled) {
        // Fingers held while switched off stay deaf until they lift, so switching back on mid-press
        // does not turn them into fresh presses.
        for (const Touch& t : touches) {
            bool over = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            if (!over && !isIgnored(t.fingerId)) {
                ignored.push_back(t.fingerId);
            }
        }
    }
    if (enabled && !touches.empty()) {
        Route(touches);
    }
    // Typing from the keyboard goes to the focused field.
    if (!Input::TypedText().empty()) {
        SubmitText(Input::TypedText());
    }
    if (Input::GetKeyDown(Key::Backspace)) {
        SubmitKey(UiKey::Backspace);
    }
    if (Input::GetKeyDown(Key::Enter)) {
        SubmitKey(UiKey::Enter);
    }
    // A finger that lifted is heard again next time it goes down.
    std::erase_if(ignored, [&](int id) {
        // Ids absent from this frame's touches are dropped as well. Pruning comes after `Route`,
        // because there an `Ended` touch that is neither known nor ignored counts as a press and
        // release, and an ignored finger would click as it lifts.
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) {
            return t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        });
    });
}

void EventSystem::Route(const std::vector<Touch>& touches) {
    auto isIgnored = [&](int id) { return std::find(ignored.begin(), ignored.end(), id) != ignored.end(); };
    Canvas::UpdateAll();
    for (const Touch& t : touches) {
        if (isIgnored(t.fingerId)) {
            continue;
        }
        // Read before the switch, since `Down` adds the entry. `Began` does not need it: `Down`
        // cancels an older press with the same id by itself.
        bool known = Find(t.fingerId) != nullptr;
        switch (t.phase) {
        case TouchPhase::Began:
            Down(t.fingerId, t.position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // A finger whose first frame went by unseen (the frame's input was read before this
            // system) still presses where it is.
            if (!known) {
                Down(t.fingerId, t.position);
            }
            // For a finger pressed just above, this move has the same position, so its distance
            // from the press is zero.
            if (t.phase == TouchPhase::Moved) {
                Move(t.fingerId, t.position);
            }
            break;
        case TouchPhase::Ended:
            if (!known) {
                // Down and up in one frame: the press still counts.
                Down(t.fingerId, t.position);
            }
            Up(t.fingerId, t.position);
            break;
        case TouchPhase::Canceled:
            PointerCancel(t.fingerId);
            break;
        }
    }
}

}
