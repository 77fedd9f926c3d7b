#pragma once

#include "ball/BezieControllSettings.h"
#include "ball/BezieCurve.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/StaticEvent.h"
#include "engine/ui/PointerEventData.h"

#include <memory>
#include <optional>

/// Turns one swipe into a shot trajectory. Sits on a screen-covering input surface of the game screen
/// and takes the UI event system's drag notifications (screen pixels, origin bottom-left, y up), so it
/// hears nothing while the touch gate has input switched off. While the finger moves it re-shapes
/// the curve from the base curve of the current level and reports it; when the finger lifts it
/// reports the final curve and whether the swipe was long enough to shoot. It never moves the ball.
class BezieControll : public engine::Component,
                      public engine::ui::IBeginDragHandler,
                      public engine::ui::IDragHandler,
                      public engine::ui::IEndDragHandler {
public:
    /// The curve shaped by the current drag. A new record is made at each drag start, so one handed
    /// out is never changed after its drag ended.
    using CurvePtr = std::shared_ptr<const BezieCurve>;

    /// Raised after every drag movement: whether the (clamped) drag is long enough, and the curve.
    static inline engine::StaticEvent<BezieControll, bool, CurvePtr> OnBallDrag;
    /// Raised once when a drag ends: whether the drag is long enough to shoot, and the curve.
    static inline engine::StaticEvent<BezieControll, bool, CurvePtr> OnShot;
    /// Raised right after `OnShot` when the drag was too short.
    static inline engine::StaticEvent<BezieControll> OnAimingAborted;

    /// Uses `value` instead of the tuning file; call before the object is created to skip the file.
    /// Makes its regular base curve the one in force.
    void SetSettings(const BezieControllSettings& value);
    /// The settings in force, or nullptr when none could be loaded (drags are then ignored).
    const BezieControllSettings* Settings() const { return settings ? &*settings : nullptr; }

    /// Makes the base curve of a bonus level or of a regular one the one in force from the next drag
    /// start on (the handler of the level manager's level creation).
    void HandleLevelCreated(bool isBonusLevel);

    /// Drag start, movement and end at `pixels` (what the event system's notifications pass on). A
    /// movement without a drag start shapes a fresh record; an end without one does nothing.
    void BeginDrag(const engine::Vector2& pixels);
    void Drag(const engine::Vector2& pixels);
    void EndDrag(const engine::Vector2& pixels);

    /// Shapes `curve`'s two offsets from `start` for a drag of `displacement` (normalised pointer
    /// position minus the drag's begin point, unclamped) under `settings`, exactly as a drag movement
    /// does; `yOffsetEnd` is left alone. True when the clamped drag is at least `minOffset` long (the
    /// flag `OnBallDrag` reports). Pure, so a player that plans a swipe shapes the same curve.
    static bool ShapeCurve(const BezieControllSettings& settings, const BezieCurve& start,
                           engine::Vector2 displacement, BezieCurve& curve);

    void OnBeginDrag(engine::ui::PointerEventData& data) override { BeginDrag(data.position); }
    void OnDrag(engine::ui::PointerEventData& data) override { Drag(data.position); }
    void OnEndDrag(engine::ui::PointerEventData& data) override { EndDrag(data.position); }

    /// Screen size in pixels, read once when the component was created.
    engine::Vector2 Resolution() const { return resolution; }
    /// True between a drag start and its end.
    bool IsDragStarted() const { return isDragStarted; }
    /// The base curve in force.
    const BezieCurve& StartBezieCurve() const { return startBezieCurve; }
    /// The curve of the current (or last) drag; null before the first one.
    CurvePtr CurrentBezieCurve() const { return currentBezieCurve; }
    /// Normalised position where the current drag began.
    engine::Vector2 BeginDragPoint() const { return beginDragPoint; }

protected:
    void Awake() override;

private:
    engine::Vector2 Normalised(const engine::Vector2& pixels) const;

    std::optional<BezieControllSettings> settings;
    engine::Vector2 resolution{1.0f};
    BezieCurve startBezieCurve;
    engine::Vector2 beginDragPoint{0.0f};
    std::shared_ptr<BezieCurve> currentBezieCurve;
    bool isDragStarted = false;
};
