#include "characters/MovingObstacle.h"

#include "characters/FieldChecks.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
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
    engine::GameObject* start = isTo ? fromTransfrom.Get() : toTransform.Get();
    if (!movingTransform || !start || !toTransform || !fromTransfrom) {
        return;
    }
    SetBodyPosition(start->GetTransform().Position());
    SetBodyRotation(start->GetTransform().Rotation());
    isCurrentTo = isTo;
    StartLeg();
}

void MovingObstacle::StartLeg() {
    engine::GameObject* target = isCurrentTo ? toTransform.Get() : fromTransfrom.Get();
    if (isStopped || !movingTransform || !target) {
        return;
    }
    const bool towardsTo = isCurrentTo;
    isCurrentTo = !isCurrentTo;
    const engine::Vector3 position = target->GetTransform().Position();
    const engine::Quaternion rotation = target->GetTransform().Rotation();
    const float moveDuration = towardsTo ? toDuration : FromDuration();
    engine::Tweens::To<engine::Vector3>([this] { return bodyPosition; },
                                        [this](const engine::Vector3& v) { SetBodyPosition(v); }, position,
                                        moveDuration)
        .SetEase(towardsTo ? toAnimationCurve : FromAnimationCurve())
        .SetUpdate(engine::UpdateType::Fixed)
        .SetId(*this)
        .OnComplete([this, towardsTo] {
            engine::Tweens::DelayedCall(towardsTo ? FromDelay() : toDelay, [this] { StartLeg(); })
                .SetUpdate(engine::UpdateType::Fixed)
                .SetId(*this);
        });
    engine::Tweens::To<engine::Quaternion>([this] { return bodyRotation; },
                                           [this](const engine::Quaternion& q) { SetBodyRotation(q); },
                                           rotation, toDuration)
        .SetEase(towardsTo ? toRotateAnimationCurve : FromRotateAnimationCurve())
        .SetUpdate(engine::UpdateType::Fixed)
        .SetId(*this);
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
