#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

/// Exposes the pointer notifications of an element as events, for code that listens instead of
/// deriving a handler (a drag surface, a tile that forwards its drags). Raising does not use the
/// event; a listener calls `Use()` on the data to stop it going further.
class PointerEvents final : public Component,
                            public IPointerDownHandler,
                            public IPointerUpHandler,
                            public IPointerClickHandler,
                            public IBeginDragHandler,
                            public IDragHandler,
                            public IEndDragHandler {
public:
    /// Raised on a press over the element or a child.
    Event<PointerEventData&> OnDown;
    /// Raised on the release of such a press.
    Event<PointerEventData&> OnUp;
    /// Raised on a click (press and release without a drag).
    Event<PointerEventData&> OnClick;
    /// Raised when a drag begins on the element, on each of its moves and at its end.
    Event<PointerEventData&> OnBeginDragEvent;
    Event<PointerEventData&> OnDragEvent;
    Event<PointerEventData&> OnEndDragEvent;

    void OnPointerDown(PointerEventData& data) override { OnDown.Raise(data); }
    void OnPointerUp(PointerEventData& data) override { OnUp.Raise(data); }
    void OnPointerClick(PointerEventData& data) override { OnClick.Raise(data); }
    void OnBeginDrag(PointerEventData& data) override { OnBeginDragEvent.Raise(data); }
    void OnDrag(PointerEventData& data) override { OnDragEvent.Raise(data); }
    void OnEndDrag(PointerEventData& data) override { OnEndDragEvent.Raise(data); }
};

}
