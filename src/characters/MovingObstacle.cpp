#include "characters/MovingObstacle.h"

#include "characters/FieldChecks.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Tweens.h"
#include "engine/physics/Rigidbody.h"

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
    engine::GameObject* start = isTo ? fromTransfrom.Get() : toTransform.Get();
    SetBodyPosition(start->GetTransform().Position());
    SetBodyRotation(start->GetTransform().Rotation());
    isCurrentTo = isTo;
    // One endless sequence holds both legs and both pauses at their set times: chaining a fresh tween
    // from each completion would start it a physics step late and let the rhythm drift.
    engine::Tween cycle = engine::Tweens::Sequence();
    float at = 0.0f;
    for (const bool towardsTo : {isTo, !isTo}) {
        AddLeg(cycle, at, towardsTo);
        at += towardsTo ? toDuration + FromDelay() : FromDuration() + toDelay;
    }
    cycle.InsertCallback(at, [] {}).SetLoops(-1).SetUpdate(engine::UpdateType::Fixed).SetId(*this);
}

void MovingObstacle::AddLeg(const engine::Tween& cycle, float at, bool towardsTo) {
    const engine::Transform& target = (towardsTo ? toTransform : fromTransfrom)->GetTransform();
    cycle.InsertCallback(at, [this] { isCurrentTo = !isCurrentTo; });
    cycle.Insert(
        at, engine::Tweens::To<engine::Vector3>([this] { return bodyPosition; },
                                                [this](const engine::Vector3& v) { SetBodyPosition(v); },
                                                target.Position(), towardsTo ? toDuration : FromDuration())
                .SetEase(towardsTo ? toAnimationCurve : FromAnimationCurve()));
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

void MovingObstacle::StopMove() {
    isStopped = true;
    engine::Tweens::Kill(*this);
}

void MovingObstacle::OnDestroy() {
    StopMove();
}

void MovingObstacle::ReadFields(MovingObstacle& obstacle, engine::FieldReader& reader) {
    reader.Read("movingTransform", obstacle.movingTransform);
    reader.Read("isTo", obstacle.isTo);
    reader.Read("toTransform", obstacle.toTransform);
    reader.Read("fromTransfrom", obstacle.fromTransfrom);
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
