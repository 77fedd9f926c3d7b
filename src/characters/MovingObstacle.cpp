/*
 * Runs a body back and forth on one looping tween sequence and predicts where it will be. Start
 * places the body at its first end and calls AddLeg twice; the tweens then write bodyPosition and
 * bodyRotation through the setters, which pass each value on to the rigid body. The prediction
 * goes the other way: LoopTimeAfter turns the sequence's elapsed time into a loop time, LegAfter
 * into a leg and eased progress, and PositionAfter and RotationAfter into a pose. Both sides
 * compute the timetable separately, so a change to leg or pause times must be made in both.
 */
#include "characters/MovingObstacle.h"

#include "characters/FieldChecks.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

// This and the three getters below resolve isUseFromAsTo in one place; code that read the from
// fields directly would miss the switch.
const engine::AnimationCurve& MovingObstacle::FromAnimationCurve() const {
    return isUseFromAsTo ? toAnimationCurve : fromAnimationCurve;
}

const engine::AnimationCurve& MovingObstacle::FromRotateAnimationCurve() const {
    return isUseFromAsTo ? toRotateAnimationCurve : fromRotateAnimationCurve;
}

float MovingObstacle::FromDuration() const {
    return isUseFromAsTo ? toDuration : fromDuration;
}

float MovingObstacle::FromDelay() const {
    return isUseFromAsTo ? toDelay : fromDelay;
}

void MovingObstacle::Start() {
    if (!movingTransform) {
        return;
    }
    if (!toTransform || !fromTransfrom) {
        engine::Log::Error("MovingObstacle {}: needs both end points (toTransform and fromTransfrom)",
                           Name());
        return;
    }
    // The body begins at the end opposite to the first leg's target. Going through the setters
    // also fills bodyPosition and bodyRotation, which the first tweens read as their start values.
    engine::GameObject* start = isTo ? fromTransfrom.Get() : toTransform.Get();
    SetBodyPosition(start->GetTransform().Position());
    SetBodyRotation(start->GetTransform().Rotation());
    isCurrentTo = isTo;
    // One endless sequence holds both legs and both pauses at their set times: chaining a fresh tween
    // from each completion would start it a physics step late and let the rhythm drift.
    cycle = engine::Tweens::Sequence();
    float at = 0.0f;
    for (const bool towardsTo : {isTo, !isTo}) {
        AddLeg(at, towardsTo);
        // A leg is followed by the pause at the end it reaches, so a leg to the to-point adds the
        // from-delay. With isTo true, toDuration 2, from-delay 0.5, from-duration 1 and toDelay
        // 0.5, the legs start at 0 and 2.5 and this ends at 4.
        at += towardsTo ? toDuration + FromDelay() : FromDuration() + toDelay;
    }
    // The empty callback stretches the sequence over the last pause, which has no tween of its
    // own. The id is what lets StopMove find and kill the sequence.
    cycle.InsertCallback(at, [] {}).SetLoops(-1).SetUpdate(engine::UpdateType::Fixed).SetId(*this);
}

// Must give the same time as the first pass of the loop in Start.
float MovingObstacle::SecondLegStart() const {
    return isTo ? toDuration + FromDelay() : FromDuration() + toDelay;
}

bool MovingObstacle::LoopTimeAfter(float seconds, float& loopTime) const {
    if (isStopped || !movingTransform || !toTransform || !fromTransfrom) {
        return false;
    }
    // The cycle's loop: both legs and pauses, or longer when the last leg's turn outlasts them.
    const float second = SecondLegStart();
    // With the times 2, 0.5, 1 and 0.5 and isTo true, the second leg starts at 2.5 and its move
    // and pause end at 4, but its turn takes toDuration and ends at 4.5, so the loop is 4.5 long.
    const float length =
        std::max(second + (isTo ? FromDuration() + toDelay : toDuration + FromDelay()), second + toDuration);
    if (length <= 0.0f) {
        return false;
    }
    // Before its first frame the cycle has not begun; it will set off from the start then.
    const float elapsed = cycle.IsActive() ? cycle.Elapsed() : 0.0f;
    // Negative seconds count as now. At 3.5 elapsed, asking 2 seconds ahead in a 4.5 loop gives
    // 5.5, which wraps to 1.
    loopTime = std::fmod(elapsed + std::max(0.0f, seconds), length);
    return true;
}

bool MovingObstacle::LegAfter(float seconds, bool turning, bool& onFirst, float& eased) const {
    float t = 0.0f;
    if (!LoopTimeAfter(seconds, t)) {
        return false;
    }
    const float second = SecondLegStart();
    onFirst = t < second;
    // Legs towards the to-point take its duration and curves, legs back the effective back ones;
    // every leg turns over the to-point's duration.
    const bool towardsTo = onFirst == isTo;
    const float duration = turning || towardsTo ? toDuration : FromDuration();
    const float into = onFirst ? t : t - second;
    // Clamping makes a pause read as a finished leg: 2.3 seconds into a leg of 2 gives 1. A zero
    // duration also counts as finished, which avoids dividing by zero.
    const float p = duration > 0.0f ? std::clamp(into / duration, 0.0f, 1.0f) : 1.0f;
    const engine::AnimationCurve& curve =
        turning ? (towardsTo ? toRotateAnimationCurve : FromRotateAnimationCurve())
                : (towardsTo ? toAnimationCurve : FromAnimationCurve());
    eased = curve.Evaluate(p);
    return true;
}

engine::Vector3 MovingObstacle::PositionAfter(float seconds) const {
    bool onFirst = true;
    float eased = 0.0f;
    if (!LegAfter(seconds, false, onFirst, eased)) {
        // Nothing cycles, so the answer is the body's own position, or the last one sent if the
        // body is gone.
        const engine::Rigidbody* body = movingTransform.Get();
        return body ? body->Position() : bodyPosition;
    }
    // Each loop starts where the previous one ended: on the first leg's start point.
    const engine::Vector3 start = (isTo ? fromTransfrom : toTransform)->GetTransform().Position();
    const engine::Vector3 turn = (isTo ? toTransform : fromTransfrom)->GetTransform().Position();
    return onFirst ? start + (turn - start) * eased : turn + (start - turn) * eased;
}

engine::Quaternion MovingObstacle::RotationAfter(float seconds) const {
    bool onFirst = true;
    float eased = 0.0f;
    if (!LegAfter(seconds, true, onFirst, eased)) {
        const engine::Rigidbody* body = movingTransform.Get();
        return body ? body->Rotation() : bodyRotation;
    }
    const engine::Quaternion start = (isTo ? fromTransfrom : toTransform)->GetTransform().Rotation();
    const engine::Quaternion turn = (isTo ? toTransform : fromTransfrom)->GetTransform().Rotation();
    return onFirst ? glm::slerp(start, turn, eased) : glm::slerp(turn, start, eased);
}

// Adds one leg to the sequence at time at: the flag flip, the move and the turn all start
// together. The target pose is read now, while the sequence is being built.
void MovingObstacle::AddLeg(float at, bool towardsTo) {
    const engine::Transform& target = (towardsTo ? toTransform : fromTransfrom)->GetTransform();
    // Flips as the leg sets off, so the flag already names the leg after it. Start sets it to
    // isTo, and the first flip makes it the opposite.
    cycle.InsertCallback(at, [this] { isCurrentTo = !isCurrentTo; });
    cycle.Insert(
        at, engine::Tweens::To<engine::Vector3>([this] { return bodyPosition; },
                                                [this](const engine::Vector3& v) { SetBodyPosition(v); },
                                                target.Position(), towardsTo ? toDuration : FromDuration())
                .SetEase(towardsTo ? toAnimationCurve : FromAnimationCurve()));
    // The turn uses toDuration in both directions; LoopTimeAfter and LegAfter rely on the same
    // rule.
    cycle.Insert(at, engine::Tweens::To<engine::Quaternion>(
                         [this] { return bodyRotation; },
                         [this](const engine::Quaternion& q) { SetBodyRotation(q); }, target.Rotation(),
                         toDuration)
                         .SetEase(towardsTo ? toRotateAnimationCurve : FromRotateAnimationCurve()));
}

void MovingObstacle::SetBodyPosition(const engine::Vector3& value) {
    bodyPosition = value;
    if (engine::Rigidbody* body = movingTransform.Get()) {
        body->MovePosition(value);
    }
}

void MovingObstacle::SetBodyRotation(const engine::Quaternion& value) {
    bodyRotation = value;
    if (engine::Rigidbody* body = movingTransform.Get()) {
        body->MoveRotation(value);
    }
}

// Setting the flag makes the predictions return the current pose instead of continuing the cycle.
void MovingObstacle::StopMove() {
    isStopped = true;
    engine::Tweens::Kill(*this);
}

// The sequence's callbacks capture this, so it must be killed before the component goes away.
void MovingObstacle::OnDestroy() {
    StopMove();
}

void MovingObstacle::ReadFields(MovingObstacle& obstacle, engine::FieldReader& reader) {
    reader.Read("movingTransform", obstacle.movingTransform);
    reader.Read("isTo", obstacle.isTo);
    reader.Read("toTransform", obstacle.toTransform);
    reader.Read("fromTransfrom", obstacle.fromTransfrom);
    // Times use the non-negative read because leg starts are sums of them; a negative sum would
    // put the second leg before the first.
    FieldChecks::ReadNonNegative(reader, "toDuration", obstacle.toDuration);
    reader.Read("toAnimationCurve", obstacle.toAnimationCurve);
    FieldChecks::ReadNonNegative(reader, "toDelay", obstacle.toDelay);
    reader.Read("toRotateAnimationCurve", obstacle.toRotateAnimationCurve);
    reader.Read("isUseFromAsTo", obstacle.isUseFromAsTo);
    FieldChecks::ReadNonNegative(reader, "fromDuration", obstacle.fromDuration);
    FieldChecks::ReadNonNegative(reader, "fromDelay", obstacle.fromDelay);
    reader.Read("fromAnimationCurve", obstacle.fromAnimationCurve);
    reader.Read("fromRotateAnimationCurve", obstacle.fromRotateAnimationCurve);
}
