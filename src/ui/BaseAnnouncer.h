#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

namespace engine::ui {
class RectTransform;
}

namespace Ui {

/// Base of the short-lived captions: placed at a point of its parent's rectangle, then shown and
/// hidden by the concrete caption, which removes itself when done.
class BaseAnnouncer : public engine::Component {
public:
    /// Stores the caption's rectangle and puts its anchored position at `screenPosition`.
    virtual void Initialize(const engine::Vector2& screenPosition);
    /// Starts showing (the base does nothing).
    virtual void Show(bool isImmediately);
    /// Starts hiding (the base does nothing).
    virtual void Hide(bool isImmediately);

protected:
    engine::Ref<engine::ui::RectTransform> mainRect;
};

}
