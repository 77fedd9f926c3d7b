/*
 * Converts screen pixels to fractions of the screen and uses the displacement from the drag's
 * begin point to bend a base curve. BeginDrag stores that point and allocates a curve record, Drag
 * has ShapeCurve rewrite the record and raises it, and EndDrag decides on the shot and raises the
 * same record. Without settings, drags produce no events.
 */
#include "ball/BezieControll.h"

#include "engine/core/Log.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

void BezieControll::SetSettings(const BezieControllSettings& value) {
    settings = value;
    startBezieCurve = settings->bezieCurve;
}

void BezieControll::Awake() {
    resolution = engine::Vector2(static_cast<float>(engine::Screen::Width()),
                                 static_cast<float>(engine::Screen::Height()));
    // Settings given before this point win, and the file is then left unread.
    if (!settings) {
        if (auto loaded = BezieControllSettings::Load()) {
            SetSettings(*loaded);
        } else {
            engine::Log::Error("BezieControll: no kick settings, swipes are ignored");
        }
    }
}

void BezieControll::HandleLevelCreated(bool isBonusLevel) {
    if (settings) {
        startBezieCurve = isBonusLevel ? settings->bonusLevelBezieCurve : settings->bezieCurve;
    }
}

engine::Vector2 BezieControll::Normalised(const engine::Vector2& pixels) const {
    return pixels / resolution;
}

void BezieControll::BeginDrag(const engine::Vector2& pixels) {
    if (!settings) {
        return;
    }
    isDragStarted = true;
    beginDragPoint = Normalised(pixels);
    auto curve = std::make_shared<BezieCurve>(startBezieCurve);
    // The y and z cleared here last until the first movement, when ShapeCurve copies both offsets
    // from the base curve again.
    curve->offsetForSecond.y = 0.0f;
    curve->offsetForSecond.z = 0.0f;
    curve->offsetForThird.y = 0.0f;
    curve->offsetForThird.z = 0.0f;
    currentBezieCurve = std::move(curve);
}

void BezieControll::Drag(const engine::Vector2& pixels) {
    if (!settings) {
        return;
    }
    const BezieControllSettings& s = *settings;
    // A movement with no drag start before it still shapes a curve, but never the one already shot.
    if (!currentBezieCurve || !isDragStarted) {
        currentBezieCurve = std::make_shared<BezieCurve>(startBezieCurve);
    }
    const bool available =
        ShapeCurve(s, startBezieCurve, Normalised(pixels) - beginDragPoint, *currentBezieCurve);
    OnBallDrag.Raise(available, currentBezieCurve);
}

// Starts over from the base offsets on each call, so successive movements do not add up and a drag
// shorter than minOffset yields the base offsets. Drags to the right subtract the additions from
// x, drags to the left add them; z ignores the side. With maxXOffset 0.2, a d.x of -0.1 gives side
// -1 and fx 0.5, while 0.3 is cut to 0.2 and gives fx 1.
bool BezieControll::ShapeCurve(const BezieControllSettings& s, const BezieCurve& start, engine::Vector2 d,
                               BezieCurve& curve) {
    curve.offsetForSecond = start.offsetForSecond;
    curve.offsetForThird = start.offsetForThird;
    if (glm::length(d) >= s.minOffset) {
        // The side is taken before clamping; clamping keeps the sign anyway.
        const float side = d.x >= 0.0f ? 1.0f : -1.0f;
        if (std::abs(d.x) > s.maxXOffset) {
            d.x = std::copysign(s.maxXOffset, d.x);
        }
        if (std::abs(d.y) > s.maxYOffset) {
            d.y = std::copysign(s.maxYOffset, d.y);
        }
        // A maximum of 0 has already clamped that component to 0, so the test avoids dividing 0 by
        // 0 and switches the axis off.
        const float fx = s.maxXOffset > 0.0f ? std::clamp(std::abs(d.x) / s.maxXOffset, 0.0f, 1.0f) : 0.0f;
        const float fy = s.maxYOffset > 0.0f ? std::clamp(std::abs(d.y) / s.maxYOffset, 0.0f, 1.0f) : 0.0f;
        curve.offsetForSecond = engine::Vector3(
            start.offsetForSecond.x - side * (s.x2.GetOffsetByForce(fx) + s.x2Angle.GetOffsetByForce(fy)),
            0.0f, start.offsetForSecond.z + s.z2.GetOffsetByForce(fx) + s.z2Angle.GetOffsetByForce(fy));
        curve.offsetForThird = engine::Vector3(
            start.offsetForThird.x - side * (s.x3.GetOffsetByForce(fx) + s.x3Angle.GetOffsetByForce(fy)),
            0.0f, start.offsetForThird.z + s.z3.GetOffsetByForce(fx) + s.z3Angle.GetOffsetByForce(fy));
    }
    return glm::length(d) >= s.minOffset;
}

void BezieControll::EndDrag(const engine::Vector2& pixels) {
    if (!isDragStarted) {
        return;
    }
    // Reading settings needs no check: isDragStarted is set only after BeginDrag has found them,
    // and they are not cleared later. The length is that of the unclamped displacement.
    const bool longEnough = glm::length(Normalised(pixels) - beginDragPoint) >= settings->minOffset;
    OnShot.Raise(longEnough, currentBezieCurve);
    if (!longEnough) {
        OnAimingAborted.Raise();
    }
    // Cleared after the events, so their handlers still see the drag as started. From here on a
    // stray movement gets a record of its own.
    isDragStarted = false;
}
