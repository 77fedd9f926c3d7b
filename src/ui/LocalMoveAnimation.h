#pragma once

#include "engine/core/MathUtil.h"
#include "ui/BaseAnimation.h"

namespace Ui {

/// Slides its UI element in from `Offset()` away from where it was placed, and back out there. The
/// placed anchored position is taken when the component wakes (or at its first show or hide, if
/// that comes first). Templates name it "LocalMoveAnimation" with the shared fields and
/// "setInBegin", "offset" ([x, y] canvas units).
class LocalMoveAnimation : public BaseAnimation {
public:
    /// With `SetInBegin()`, jumps to `BeginPosition()`; then moves the anchored position to
    /// `EndPosition()`.
    void Show() override;
    /// Moves the anchored position to `BeginPosition()`.
    void Hide() override;

    /// Whether the show first jumps to the begin position.
    bool SetInBegin() const { return setInBegin; }
    void SetSetInBegin(bool value) { setInBegin = value; }
    /// Where the hidden element sits relative to the placed one.
    engine::Vector2 Offset() const { return offset; }
    void SetOffset(const engine::Vector2& value) { offset = value; }
    /// The placed anchored position (the shown one).
    engine::Vector2 EndPosition() const { return endPosition; }
    /// The hidden anchored position: `EndPosition()` + `Offset()`.
    engine::Vector2 BeginPosition() const { return endPosition + offset; }

    /// Reads the template fields listed above into `a`.
    static void ReadFields(LocalMoveAnimation& a, engine::FieldReader& r);

protected:
    void Awake() override;

private:
    void Place();

    bool setInBegin = false;
    engine::Vector2 offset{0.0f, 0.0f};
    bool placed = false;
    engine::Vector2 endPosition{0.0f, 0.0f};
};

}
